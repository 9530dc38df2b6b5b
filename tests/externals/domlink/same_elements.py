"""Prints "same" when two XML files hold the same elements, attributes and text, as the standard library reads them.

Comments, processing instructions and the document type are left out; CDATA sections count as text.
"""
import sys
from xml.dom import minidom


def shape(element):
    text = "".join(child.data for child in element.childNodes if child.nodeType in (child.TEXT_NODE, child.CDATA_SECTION_NODE))
    attributes = sorted(element.attributes.items())
    children = [shape(child) for child in element.childNodes if child.nodeType == child.ELEMENT_NODE]
    return (element.tagName, attributes, text, children)


first, second = (shape(minidom.parse(path).documentElement) for path in sys.argv[1:3])
print("same" if first == second else f"{first}\n!=\n{second}")
