pieces = []
for i in range(1000000):
    pieces.append("x")
s = "".join(pieces)
