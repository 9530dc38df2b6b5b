// Script sessions: engines that methods evaluate, compile and run scripts in, with runtime lists, formats and
// values bound into them; and the grammar parser with its translations of expressions.
#include <map>
#include <memory>
#include <utility>

#include "Corecmd.h"
#include "ScriptClasses.h"
#include "Sessions.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/parse/grammar/CKesParser.h"
#include "kesbase/parse/script/CKesScript.h"

namespace corecmd::scripts {
namespace {

constexpr const char* kMissingNotation = "#???";
constexpr const char* kXmlHeader = "<?xml version=\"1.0\"?>\r";
constexpr int kFormatTraceLevel = 1;
constexpr int kNotationTraceLevel = 5;

SessionTable<CKesScript>& sessions() {
    static SessionTable<CKesScript> table;
    return table;
}

CKesScript& session(const CommandParameters& parameters) {
    return sessions().find(parameters.longNumber(1).getValue());
}

KesString lastError(const CKesObject& object) {
    KesString text = object.getLastErrorText();
    text.rtrim('\n');
    return text;
}

/// Evaluates a text that a command made; code 15 with the message and the engine's reason when it fails.
void evaluateMade(CKesScript& engine, const KesString& name, const KesString& text, const char* failure,
                  const KesString& subject) {
    KesString result;
    if (!engine.evaluate(name, 1, text, result)) kes::ext::fail(kFailureCode, failure, subject, lastError(engine));
}

KesString grammarFile(const KesString& name, const char* extension) {
    return CKesInstance::getGrammarPath() + "/" + name + extension;
}

/// Translates an expression from one expression language into another. Parsers are kept by both languages, loaded
/// on first use and never again.
KesString translateExpression(const KesString& from, const KesString& to, const KesString& expression) {
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<CKesParser>> parsers;
    std::unique_ptr<CKesParser>& parser = parsers[{from.toUtf8(), to.toUtf8()}];
    if (!parser) {
        auto loaded = std::make_unique<CKesParser>();
        const KesString grammar = grammarFile(from, ".cgt");
        if (!loaded->loadGrammar(grammar))
            kes::ext::fail(kFailureCode, "Cannot load grammar file '%s'. %s", grammar, lastError(*loaded));
        const KesString translation = grammarFile(to, ".map");
        if (!loaded->addTranslationFile(translation))
            kes::ext::fail(kFailureCode, "Cannot add translation file '%s'. %s", translation, lastError(*loaded));
        parser = std::move(loaded);
    }
    KesString tree;
    if (!parser->parse(expression, tree))
        kes::ext::fail(kFailureCode, "Cannot parse expression '%s'. %s", expression, lastError(*parser));
    KesString translated = expression;
    if (!parser->getTranslation(translated))
        kes::ext::fail(kFailureCode, "Cannot translate expression '%s'. %s", expression, lastError(*parser));
    return translated;
}

/// The four evaluating commands share their parameters: handle, script name, first line, source and result.
template <class Operation>
void evaluateWith(RuntimeCallback cb, unsigned required, Operation operation) {
    const CommandParameters parameters{cb};
    parameters.require(required);
    CKesScript& engine = session(parameters);
    const KesString name = parameters.text(2).getValue();
    const auto line = static_cast<uint32_t>(parameters.longNumber(3).getValue());
    const KesString source = parameters.text(4).getValue();
    KesString result;
    if (!operation(engine, name, line, source, result))
        kes::ext::fail(kFailureCode, "Evaluation failed. %s", lastError(engine));
    if (parameters.count() >= 5) parameters.text(5).setValue(result);
}

}  // namespace

void newSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    auto engine = std::make_unique<CKesScript>();
    if (!defineScriptClasses(*engine)) kes::ext::fail(kFailureCode, "%s", lastError(*engine));
    const uint32_t handle = sessions().open(std::move(engine));
    parameters.longNumber(1).setValue(static_cast<int32_t>(handle));
}

void closeSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    sessions().close(parameters.longNumber(1).getValue());
}

void evaluate(RuntimeCallback cb) {
    evaluateWith(cb, 2,
                 [](CKesScript& engine, const KesString& name, uint32_t line, const KesString& source,
                    KesString& result) { return engine.evaluate(name, line, source, result); });
}

void evaluateSquareBracket(RuntimeCallback cb) {
    evaluateWith(cb, 2,
                 [](CKesScript& engine, const KesString& name, uint32_t line, const KesString& source,
                    KesString& result) { return engine.evaluateSquareBracket(name, line, source, result); });
}

void compile(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    CKesScript& engine = session(parameters);
    CKesScript::Handle handle = 0;
    if (!engine.compile(parameters.text(2).getValue(), static_cast<uint32_t>(parameters.longNumber(3).getValue()),
                        parameters.text(4).getValue(), handle))
        kes::ext::fail(kFailureCode, "Evaluation failed. %s", lastError(engine));
    if (parameters.count() >= 5) parameters.longNumber(5).setValue(handle);
}

void execute(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    CKesScript& engine = session(parameters);
    KesString result;
    if (!engine.execute(parameters.longNumber(2).getValue(), result))
        kes::ext::fail(kFailureCode, "Execution failed. %s", lastError(engine));
    if (parameters.count() >= 3) parameters.text(3).setValue(result);
}

void errorText(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    KesString message;
    KesString line;
    KesString column;
    KesString source;
    session(parameters).getErrorInfo(message, line, column, source);
    parameters.text(2).setValue(message);
    parameters.text(3).setValue(line);
    parameters.text(4).setValue(column);
    if (parameters.count() >= 5) parameters.text(5).setValue(source);
}

void bindList(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    CKesScript& engine = session(parameters);
    KesCBList list = parameters.list(2);
    KesString name = list.getListName();
    if (name.isEmpty()) name = parameters.text(2).getValue();
    const KesString table = KesString("_____") + name;
    KesString text = KesString(table) + "= new VKTTable(\"" + name + "\");\r" + name + "= new Object;\r";
    for (unsigned column = 0, columns = list.getNoOfColumns(); column < columns; ++column) {
        const KesString index(std::to_string(column).c_str());
        const KesString cell = KesString(table) + ".getValue(" + index + ", " + table + ".$line - 1)";
        text << "Object.defineProperty(" << name << ", \"" << list.getColumnName(column) << "\", {enumerable: true, "
             << "configurable: true, get: function() {return " << cell << ";}, set: function(value){" << table
             << ".setValue(" << index << ", " << table << ".$line - 1, value);}});\r";
    }
    evaluateMade(engine, KesString("Bind_List_") + name, text, "Cannot bind list '%s'. %s", name);
}

void bindFormat(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    CKesScript& engine = session(parameters);
    const KesString format = parameters.text(2).getValue();
    KES_TRACE(kFormatTraceLevel, "Bind Format '%s'", format);
    KesString text = KesString(format) + "= new Object;\r";
    unsigned fields = 0;
    for (unsigned field = 1;; ++field) {
        const KesString base = KesString("$clib.$formats.") + format + ".$objs." + std::to_string(field).c_str();
        const KesString name = KesCBNotation(cb).getNotationValue(base, "$name");
        KES_TRACE(kNotationTraceLevel, "Test notation: %s = %s", base, name);
        // An empty name ends the fields as well, so that a runtime with another answer cannot make this loop for ever.
        if (name == kMissingNotation || name.isEmpty()) break;
        ++fields;
        KesString object = KesString("_____Notation_") + format + "_" + name;
        object.replace('.', '_');
        object.replace('$', '_');
        text << object << "= new VKTNotation(\"$clib.$formats." << format << "." << name << "\");\r"
             << "Object.defineProperty(" << format << ", \"" << name << "\", {enumerable: true, configurable: true, "
             << "get: function() {return " << object << ".getValue();}, set: function(value){" << object
             << ".setValue(value);}});\r";
    }
    if (fields == 0) kes::ext::fail(kFailureCode, "No attributes in format '%s'", format);
    evaluateMade(engine, KesString("Bind_Format_") + format, text, "Cannot bind format '%s'. %s", format);
}

void createTableObject(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesScript& engine = session(parameters);
    KesCBList list = parameters.list(3);
    const KesString name = list.getListName();
    if (name.isEmpty()) kes::ext::fail(kFailureCode, "Cannot get list name.");
    const KesString object = parameters.text(2).getValue();
    if (object.isEmpty()) kes::ext::fail(kFailureCode, "Tablename is empty.");
    const KesString text = KesString(object) + " = new VKTTable(\"" + name + "\");";
    evaluateMade(engine, "VKT Script", text, "Cannot evaluate expression '%s'. %s", text);
}

void parse(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesParser parser;
    const KesString grammar = parameters.text(1).getValue();
    if (!parser.loadGrammar(grammar))
        kes::ext::fail(kFailureCode, "Cannot load grammar file '%s'. %s", grammar, lastError(parser));
    const KesString input = parameters.text(2).getValue();
    KesString tree;
    if (!parser.parse(input, tree)) kes::ext::fail(kFailureCode, "Parse error '%s'. %s", lastError(parser), input);
    KesString xml = KesString(kXmlHeader) + tree;
    const char* latin1 = xml.str("iso8859-1");
    KesString bytes;
    bytes.assignBytes(latin1 ? latin1 : "");
    parameters.text(3).setValue(bytes);
}

void translate(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    parameters.text(4).setValue(translateExpression(parameters.text(1).getValue(), parameters.text(2).getValue(),
                                                    parameters.text(3).getValue()));
}

void evaluateExpression(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    CKesScript& engine = session(parameters);
    const KesString script = translateExpression("VKTExpression", "JSExpression", parameters.text(4).getValue());
    KesString result;
    if (!engine.evaluate(parameters.text(2).getValue(), static_cast<uint32_t>(parameters.longNumber(3).getValue()),
                         script, result))
        kes::ext::fail(kFailureCode, "Cannot evaluate expression '%s'. %s", script, lastError(engine));
    if (parameters.count() >= 5) parameters.text(5).setValue(result);
}

}  // namespace corecmd::scripts
