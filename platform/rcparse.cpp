/*
 * Turns a resource script into the menus, dialogs, strings, toolbars and file data of a
 * ResourceLibrary. The text comes through a reader callback, is cut into tokens, goes through the
 * directives, which replace defined names by numbers, and is then parsed by recursive descent.
 * Every stage hands on a token list that ends in an End token, and look-ahead relies on that
 * instead of checking bounds. Defines and statements share one evaluator for integer expressions.
 * A script error is thrown with its file and line and becomes a false result at the entry point.
 */
#include "platform/rcparse.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace pf {
namespace {

// Bounds the recursion of expressions, styles and menus, so that deep nesting ends in an error and
// not in a stack overflow. Depth counts from 0 and the tests use >, so 32 parentheses around a
// number are read and 33 fail.
constexpr int kMaxNesting = 32;
// The lower bound is the signed minimum and the upper one the unsigned maximum, so both -1 and
// 0xFFFFFFFF are valid. They stay different in 64 bits: -1 and 4294967295.
constexpr int64_t kMinValue = INT32_MIN;
constexpr int64_t kMaxValue = UINT32_MAX;

// A type of its own because its message already carries file and line. ParseResourceScript passes
// it on unchanged, but puts the script's name before the text of other exceptions.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Tok { Word, Number, String, Punct, End };

// A default-constructed token is an End token; Lexer::Run and Define use one to terminate their
// lists.
struct Token {
    Tok kind = Tok::End;
    std::string text; // as written; for strings the decoded bytes
    // Meaningful for numbers. A literal gives 0 to 0xFFFFFFFF; a name replaced by its define can
    // also be negative.
    int64_t value = 0;
    bool isLong = false;    // a number written with an L suffix
    bool lineStart = false; // first token of its line
    int line = 0;
};

// Being noreturn, it lets functions such as Lexer::Read end in a Fail call without returning a
// value.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw ScriptError(file + ":" + std::to_string(line) + ": " + message);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes come first because std::equal gets no end for b and would read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is undefined for negative arguments other than EOF, and a char above 0x7F
               // can be negative, hence the casts.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Splits one file into tokens; comments and white space go, line numbers stay.
class Lexer {
public:
    // Keeps references, so file and text must outlive the lexer. The tokens own copies of their
    // text and may outlive both.
    Lexer(const std::string& file, const std::string& text) : file_(file), text_(text) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        bool lineStart = true;
        // SkipBlanks raises lineStart when it passes a newline. Clearing it after each token
        // leaves it set for just the first token of a line.
        while (SkipBlanks(lineStart)) {
            Token token = Read();
            token.lineStart = lineStart;
            lineStart = false;
            tokens.push_back(std::move(token));
        }
        Token end;
        end.line = line_;
        tokens.push_back(end);
        return tokens;
    }

private:
    // Gives '\0' beyond the text, so looking ahead needs no bounds test. A NUL byte in the text
    // looks the same, which is why the end is tested with AtEnd.
    char At(size_t offset = 0) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    // Skips white space and comments; false at the end of the text.
    bool SkipBlanks(bool& lineStart) {
        while (!AtEnd()) {
            char c = At();
            if (c == '\n') {
                ++line_;
                lineStart = true;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && At(1) == '/') {
                while (!AtEnd() && At() != '\n')
                    ++pos_;
            } else if (c == '/' && At(1) == '*') {
                SkipBlockComment();
            } else {
                return true;
            }
        }
        return false;
    }

    // Comments do not nest; the first closing mark ends them. Newlines inside are counted but do
    // not raise lineStart, so a # behind a comment that began after other tokens still does not
    // begin a line.
    void SkipBlockComment() {
        int start = line_;
        pos_ += 2;
        while (!(At() == '*' && At(1) == '/')) {
            if (AtEnd()) Fail(file_, start, "unterminated comment");
            if (At() == '\n') ++line_;
            ++pos_;
        }
        pos_ += 2;
    }

    // The first character decides the kind of token. Signs are punctuation, so -5 becomes two
    // tokens and the evaluator applies the minus.
    Token Read() {
        Token token;
        token.line = line_;
        unsigned char c = static_cast<unsigned char>(At());
        if (std::isalpha(c) || c == '_') return ReadWord(token);
        if (std::isdigit(c)) return ReadNumber(token);
        if (c == '"') return ReadString(token);
        if (std::string_view(",|+-(){}~#").find(static_cast<char>(c)) != std::string_view::npos) {
            token.kind = Tok::Punct;
            token.text = std::string(1, static_cast<char>(c));
            ++pos_;
            return token;
        }
        Fail(file_, line_,
             std::isprint(c) ? std::string("unexpected character '") + static_cast<char>(c) + "'"
                             : "unexpected byte " + std::to_string(c));
    }

    Token& ReadWord(Token& token) {
        size_t start = pos_;
        while (std::isalnum(static_cast<unsigned char>(At())) || At() == '_')
            ++pos_;
        token.kind = Tok::Word;
        token.text = text_.substr(start, pos_ - start);
        return token;
    }

    Token& ReadNumber(Token& token) {
        size_t start = pos_;
        // Takes letters along with digits, so that 12ab is one bad number and not the number 12
        // followed by a word.
        while (std::isalnum(static_cast<unsigned char>(At())))
            ++pos_;
        token.kind = Tok::Number;
        token.text = text_.substr(start, pos_ - start);
        std::string digits = token.text;
        bool hex = digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
        // Strips the suffix letters from the end. For 0x10L the L is noted in isLong and 0x10 is
        // left, which gives 16.
        while (!digits.empty() && std::string_view("uUlL").find(digits.back()) != std::string_view::npos &&
               !(hex && digits.size() <= 2)) {
            if (digits.back() == 'l' || digits.back() == 'L') token.isLong = true;
            digits.pop_back();
        }
        char* end = nullptr;
        errno = 0;
        // Base 0 takes the base from the prefix: 010 is octal and gives 8, while 08 stops at the 8
        // and is refused because text is left over. ERANGE catches values beyond 64 bits, the
        // comparison those beyond 32.
        unsigned long long value = std::strtoull(digits.c_str(), &end, 0);
        if (digits.empty() || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFull)
            Fail(file_, line_, "bad number '" + token.text + "'");
        token.value = static_cast<int64_t>(value);
        return token;
    }

    Token& ReadString(Token& token) {
        token.kind = Tok::String;
        ++pos_;
        // At the end of the text At gives '\0', which is not a quote, so the loop body is still
        // entered and reports the error. An escaped quote is consumed by ReadEscape and never
        // reaches this test.
        while (At() != '"') {
            if (AtEnd() || At() == '\n') Fail(file_, token.line, "unterminated string");
            if (At() == '\\') {
                token.text += ReadEscape();
            } else {
                token.text += At();
                ++pos_;
            }
        }
        ++pos_;
        return token;
    }

    char ReadEscape() {
        // The two strings run in parallel: the letter at index i of kFrom stands for the byte at
        // index i of kTo. A new escape must be added to both at the same place.
        static constexpr std::string_view kFrom = "ntrabfv\\\"'?";
        static constexpr std::string_view kTo = "\n\t\r\a\b\f\v\\\"'?";
        ++pos_;
        char c = At();
        if (size_t i = kFrom.find(c); c != '\0' && i != std::string_view::npos) {
            ++pos_;
            return kTo[i];
        }
        // The digit is not skipped first, as the x of a hexadecimal escape is, because it already
        // belongs to the value.
        if (c >= '0' && c <= '7') return ReadCode(8, 3);
        if (c == 'x') {
            ++pos_;
            if (!std::isxdigit(static_cast<unsigned char>(At()))) Fail(file_, line_, "bad escape '\\x'");
            return ReadCode(16, 2);
        }
        Fail(file_, line_,
             std::string("unknown escape '\\") + (std::isprint(static_cast<unsigned char>(c)) ? c : '?') +
                 "'");
    }

    // Stops after maxDigits or at the first character that is no digit of the base. \101 gives 65,
    // and \x414 gives the byte 0x41 followed by a plain 4. Three octal digits can reach 511, so
    // \400 is refused.
    char ReadCode(int base, int maxDigits) {
        int value = 0;
        for (int n = 0; n < maxDigits; ++n) {
            char c = At();
            // A character that is no digit gets the value of base, which ends the loop just as an
            // 8 in an octal code does.
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c))
                            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                            : base;
            if (digit >= base) break;
            value = value * base + digit;
            ++pos_;
        }
        if (value > 0xFF) Fail(file_, line_, "escape out of range");
        return static_cast<char>(value);
    }

    const std::string& file_;
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// Integer expressions over a token range: numbers, "(...)", unary - and ~, binary +, - and |.
// Every value is a 32-bit quantity, signed or unsigned. Each step is checked against that range, so
// that a chain of defines cannot grow past what 64 bits hold: a value outside it is an error.
class Evaluator {
public:
    // pos is the caller's own position. After Or it stands at the first token that does not belong
    // to the expression, and the caller decides whether that token is allowed. The list must end
    // in an End token, which is never consumed here.
    Evaluator(const std::string& file, const std::vector<Token>& tokens, size_t& pos)
        : file_(file), tokens_(tokens), pos_(pos) {}

    // "|" binds weakest: 1|2+4 is 1|6, which gives 7. The result needs no range check, because the
    // OR of two values in the 32-bit range stays in that range.
    int64_t Or(int depth = 0) {
        int64_t value = Sum(depth);
        while (IsPunct("|")) {
            ++pos_;
            value |= Sum(depth);
        }
        return value;
    }

private:
    bool IsPunct(std::string_view p) const {
        return tokens_[pos_].kind == Tok::Punct && tokens_[pos_].text == p;
    }

    int64_t InRange(int64_t value, int line) const {
        if (value < kMinValue || value > kMaxValue)
            Fail(file_, line, "value " + std::to_string(value) + " is outside the 32-bit range");
        return value;
    }

    // Works from left to right, so 10-3-2 is 5. Both operands are already in range, so the 64-bit
    // result cannot overflow before InRange sees it.
    int64_t Sum(int depth) {
        int64_t value = Unary(depth);
        while (IsPunct("+") || IsPunct("-")) {
            const Token& op = tokens_[pos_++];
            int64_t rhs = Unary(depth);
            value = InRange(op.text == "+" ? value + rhs : value - rhs, op.line);
        }
        return value;
    }

    int64_t Unary(int depth) {
        const Token& token = tokens_[pos_];
        // Signs add to the depth as parentheses do, so a long chain of minus signs is bounded too.
        if (depth > kMaxNesting) Fail(file_, token.line, "expression nested too deeply");
        if (token.kind == Tok::Number) {
            ++pos_;
            return token.value;
        }
        if (IsPunct("-") || IsPunct("~")) {
            ++pos_;
            int64_t value = Unary(depth + 1);
            // Minus keeps the sign and is checked: -2147483648 passes, -0xFFFFFFFF fails. "~"
            // works on the low 32 bits and gives an unsigned value, so ~1 is 4294967294 and not
            // -2.
            return token.text == "-" ? InRange(-value, token.line)
                                     : static_cast<int64_t>(~static_cast<uint32_t>(value));
        }
        if (IsPunct("(")) {
            ++pos_;
            int64_t value = Or(depth + 1);
            if (!IsPunct(")")) Fail(file_, tokens_[pos_].line, "missing ')'");
            ++pos_;
            return value;
        }
        if (token.kind == Tok::Word) Fail(file_, token.line, "undefined identifier '" + token.text + "'");
        Fail(file_, token.line, "expected a number");
    }

    const std::string& file_;
    const std::vector<Token>& tokens_;
    size_t& pos_;
};

// Runs the directives of one file: #define and #pragma everywhere, #include only in the script.
// What remains is the script's tokens, with every defined name turned into its number.
class Preprocessor {
public:
    Preprocessor(const ScriptReader& reader, std::map<std::string, int64_t>& defines)
        : reader_(reader), defines_(defines) {}

    // Makes a single pass, so a define affects only the tokens that follow it. Directive lines
    // leave nothing in the result, and the End token is copied over for the next stage.
    std::vector<Token> Run(const std::string& file, const std::vector<Token>& tokens, bool isHeader) {
        std::vector<Token> out;
        for (size_t pos = 0; tokens[pos].kind != Tok::End;) {
            const Token& token = tokens[pos];
            if (token.kind == Tok::Punct && token.text == "#") {
                if (!token.lineStart) Fail(file, token.line, "'#' must begin a line");
                pos = Directive(file, tokens, pos + 1, isHeader);
                continue;
            }
            if (isHeader) Fail(file, token.line, "only #define lines are allowed in an included header");
            out.push_back(Substituted(token));
            ++pos;
        }
        out.push_back(tokens.back());
        return out;
    }

private:
    // The look-up respects case, while the parser's keywords do not. The text stays as written, so
    // a defined name used in a style appears there by name, and messages can quote it.
    Token Substituted(Token token) const {
        auto it = token.kind == Tok::Word ? defines_.find(token.text) : defines_.end();
        if (it == defines_.end()) return token;
        token.kind = Tok::Number;
        token.value = it->second;
        return token;
    }

    // The tokens after "#" on the directive's line; returns the position after them.
    size_t Directive(const std::string& file, const std::vector<Token>& tokens, size_t pos, bool isHeader) {
        int line = tokens[pos - 1].line;
        size_t end = pos;
        // A directive ends with its line; there is no way to continue it on the next. End is
        // tested as well because it can carry the same line number.
        while (tokens[end].kind != Tok::End && tokens[end].line == line)
            ++end;
        if (pos == end || tokens[pos].kind != Tok::Word) Fail(file, line, "expected a directive after '#'");
        const std::string& name = tokens[pos].text;
        if (name == "define") {
            Define(file, tokens, pos + 1, end, line);
        } else if (name == "include") {
            if (isHeader) Fail(file, line, "an included header may not include another");
            if (end != pos + 2 || tokens[pos + 1].kind != Tok::String)
                Fail(file, line, "expected #include \"file\"");
            Include(file, tokens[pos + 1].text, line);
        } else if (name != "pragma") {
            Fail(file, line, "unsupported directive #" + name);
        }
        return end;
    }

    void Define(const std::string& file, const std::vector<Token>& tokens, size_t pos, size_t end, int line) {
        if (pos == end || tokens[pos].kind != Tok::Word) Fail(file, line, "expected a name after #define");
        const std::string& name = tokens[pos].text;
        if (pos + 1 == end) Fail(file, line, "#define " + name + " needs an integer value");
        std::vector<Token> value;
        for (size_t i = pos + 1; i < end; ++i) {
            if (tokens[i].kind == Tok::String)
                Fail(file, line, "#define " + name + " needs an integer value");
            // Names are replaced at the point of definition, which fixes the value: with A defined
            // as 10, B defined as A+5 is stored as 15. A name not yet defined stays a word, and
            // the evaluator rejects it.
            value.push_back(Substituted(tokens[i]));
        }
        // The directive's tokens are cut from the middle of a list, so the evaluator needs a
        // terminator here.
        Token stop;
        stop.line = line;
        value.push_back(stop);
        size_t at = 0;
        int64_t number = Evaluator(file, value, at).Or();
        // Catches what the evaluator left unread, such as the 2 in "#define A 1 2".
        if (value[at].kind != Tok::End) Fail(file, line, "#define " + name + " needs an integer value");
        // emplace leaves an existing entry alone. Defining a name again is accepted if the numbers
        // agree, however they are written: 4 and 2+2 are the same.
        auto [it, added] = defines_.emplace(name, number);
        if (!added && it->second != number) Fail(file, line, name + " is defined again with another value");
    }

    void Include(const std::string& file, const std::string& name, int line) {
        if (!included_.insert(name).second) return; // a header's defines need reading once
        std::string text, why;
        if (!reader_(name, text, why)) Fail(file, line, "cannot include \"" + name + "\": " + why);
        // The returned tokens are dropped, because a header contributes nothing but defines, and
        // those go into the shared map. Passing true forbids further includes, so this recursion
        // is one level deep.
        Run(name, Lexer(name, text).Run(), true);
    }

    const ScriptReader& reader_;
    std::map<std::string, int64_t>& defines_;
    std::set<std::string> included_;
};

struct ControlKind {
    std::string_view keyword;
    std::string_view className;
    // Whether a text and a comma stand before the id; EDITTEXT, COMBOBOX and LISTBOX start with
    // the id.
    bool hasText;
};

constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "Static", true},           {"RTEXT", "Static", true},         {"CTEXT", "Static", true},
    {"PUSHBUTTON", "Button", true},      {"DEFPUSHBUTTON", "Button", true}, {"GROUPBOX", "Button", true},
    {"CHECKBOX", "Button", true},        {"AUTOCHECKBOX", "Button", true},  {"RADIOBUTTON", "Button", true},
    {"AUTORADIOBUTTON", "Button", true}, {"EDITTEXT", "Edit", false},       {"COMBOBOX", "ComboBox", false},
    {"LISTBOX", "ListBox", false},
};

struct MenuOption {
    std::string_view keyword;
    UINT flag;
};

constexpr MenuOption kMenuOptions[] = {
    {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},         {"CHECKED", MF_CHECKED},
    {"MENUBREAK", MF_MENUBREAK}, {"MENUBARBREAK", MF_MENUBARBREAK}, {"HELP", MF_HELP},
};

// The statements of one preprocessed script.
class Parser {
public:
    // Apart from kind, the arguments are kept as references and must outlive the parser. The
    // tokens must have been preprocessed, so that a word still found here is a keyword or an
    // undefined name.
    Parser(const std::string& file, const std::vector<Token>& tokens, const ScriptReader& reader,
           ScriptKind kind, ResourceLibrary& out)
        : file_(file), tokens_(tokens), reader_(reader), kind_(kind), out_(out) {}

    void Run() {
        while (Peek().kind != Tok::End) {
            // STRINGTABLE is tested first because it is the one statement without an id in front.
            if (IsWord("STRINGTABLE")) {
                Next();
                StringTable();
                continue;
            }
            if (Peek().kind == Tok::Word)
                Fail("unknown keyword or undefined identifier '" + Peek().text + "'");
            int line = Peek().line;
            UINT id = static_cast<UINT>(Number(1, 0xFFFF, "a resource id"));
            Resource(id, line);
        }
    }

private:
    const Token& Peek() const { return tokens_[pos_]; }
    // Does not move past the End token, so Peek stays valid however often this is called. The
    // returned reference points into the token list and survives later steps.
    const Token& Next() {
        const Token& token = tokens_[pos_];
        if (token.kind != Tok::End) ++pos_;
        return token;
    }
    bool IsWord(std::string_view word) const {
        return Peek().kind == Tok::Word && EqualsNoCase(Peek().text, word);
    }
    bool IsPunct(std::string_view p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
    // Reports the line of the token about to be read. Code that has already moved on calls
    // pf::Fail with a line saved earlier.
    [[noreturn]] void Fail(const std::string& message) const { pf::Fail(file_, Peek().line, message); }

    std::string Describe(const Token& token) const {
        if (token.kind == Tok::End) return "end of file";
        if (token.kind == Tok::String) return "a string";
        return "'" + token.text + "'";
    }

    void Expect(std::string_view p) {
        if (!IsPunct(p)) Fail("expected '" + std::string(p) + "' but found " + Describe(Peek()));
        Next();
    }

    bool Skip(std::string_view p) {
        if (!IsPunct(p)) return false;
        Next();
        return true;
    }

    int64_t Number(int64_t min, int64_t max, const std::string& what) {
        int line = Peek().line;
        if (Peek().kind == Tok::End || Peek().kind == Tok::String)
            Fail("expected " + what + " but found " + Describe(Peek()));
        // The evaluator reads as long an expression as it can and moves pos_ behind it. The line
        // was saved before, so that a range error names the line where the value begins.
        int64_t value = Evaluator(file_, tokens_, pos_).Or();
        if (value < min || value > max)
            pf::Fail(file_, line,
                     what + " must be between " + std::to_string(min) + " and " + std::to_string(max));
        return value;
    }

    int Coordinate() { return static_cast<int>(Number(-32768, 32767, "a dialog coordinate")); }

    std::string String(const std::string& what) {
        if (Peek().kind != Tok::String) Fail("expected " + what + " but found " + Describe(Peek()));
        return Next().text;
    }

    std::string Word(const std::string& what) {
        if (Peek().kind != Tok::Word) Fail("expected " + what + " but found " + Describe(Peek()));
        return Next().text;
    }

    // BEGIN or "{"; returns the line, for the error when the block never ends.
    int Open() {
        if (!IsWord("BEGIN") && !IsPunct("{")) Fail("expected BEGIN but found " + Describe(Peek()));
        return Next().line;
    }

    // On false nothing is consumed, and the caller must read an item or fail. The marks need not
    // match: a block opened with BEGIN may close with "}".
    bool Close(int openLine) {
        if (Peek().kind == Tok::End) pf::Fail(file_, openLine, "BEGIN without END");
        if (!IsWord("END") && !IsPunct("}")) return false;
        Next();
        return true;
    }

    // Style words, kept as text: NOT, names, numbers, "|", "+" and parentheses.
    std::string Style(int depth = 0) {
        std::string text = StyleTerm(depth);
        while (IsPunct("|") || IsPunct("+")) {
            // Spacing is normalised while the words stay as written: "A|NOT B" becomes "A | NOT
            // B".
            text += " " + Next().text + " ";
            text += StyleTerm(depth);
        }
        return text;
    }

    std::string StyleTerm(int depth) {
        if (depth > kMaxNesting) Fail("style nested too deeply");
        std::string prefix;
        if (IsWord("NOT")) prefix = Next().text + " ";
        if (Skip("(")) {
            std::string inner = Style(depth + 1);
            Expect(")");
            return prefix + "(" + inner + ")";
        }
        if (Peek().kind != Tok::Word && Peek().kind != Tok::Number)
            Fail("expected a style but found " + Describe(Peek()));
        return prefix + Next().text;
    }

    template <class Map, class Key>
    void CheckNew(const Map& map, const Key& key, int line, const std::string& what) {
        // Must run before the map's [] operator, which would itself create the entry.
        if (map.count(key)) pf::Fail(file_, line, what + " is defined twice");
    }

    void StringTable() {
        int open = Open();
        while (!Close(open)) {
            int line = Peek().line;
            UINT id = static_cast<UINT>(Number(0, 0xFFFF, "a string id"));
            // The comma between id and text may be left out.
            Skip(",");
            CheckNew(out_.strings, id, line, "string " + std::to_string(id));
            out_.strings[id] = String("the string's text");
        }
    }

    void Resource(UINT id, int line) {
        std::string type = Upper(Word("a resource type"));
        std::string name = type + " " + std::to_string(id);
        if (type == "MENU") {
            CheckNew(out_.menus, id, line, name);
            out_.menus[id].items = MenuItems(Open(), 0);
        } else if (type == "DIALOG" || type == "DIALOGEX") {
            // DIALOG and DIALOGEX share one map, so an id cannot be used for both.
            CheckNew(out_.dialogs, id, line, "DIALOG " + std::to_string(id));
            out_.dialogs[id] = Dialog(type == "DIALOGEX");
        } else {
            if (kind_ == ScriptKind::LanguagePack)
                pf::Fail(file_, line, "a language pack may hold only STRINGTABLE, MENU and DIALOG resources");
            if (type == "TOOLBAR") {
                CheckNew(out_.toolbars, id, line, name);
                out_.toolbars[id] = ToolbarResource();
            } else {
                // A type name not handled above means file data, stored under type and id
                // together: "5 ICON" and "5 BITMAP" can stand side by side.
                CheckNew(out_.data, std::make_pair(type, id), line, name);
                out_.data[{type, id}] = FileData();
            }
        }
    }

    std::vector<MenuItem> MenuItems(int open, int depth) {
        if (depth > kMaxNesting) Fail("menus nested too deeply");
        std::vector<MenuItem> items;
        // A block closed at once gives an empty list, which is accepted.
        while (!Close(open)) {
            MenuItem item;
            if (IsWord("MENUITEM")) {
                Next();
                if (IsWord("SEPARATOR")) {
                    Next();
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = String("the item's text");
                    Expect(",");
                    item.id = static_cast<UINT>(Number(0, 0xFFFF, "a command id"));
                    item.flags = MenuOptions();
                }
            } else if (IsWord("POPUP")) {
                Next();
                item.text = String("the pop-up's text");
                item.flags = MenuOptions() | MF_POPUP;
                // Open passes on the line of this pop-up's own BEGIN, so an unclosed inner block
                // is reported there and not at the outer menu.
                item.items = MenuItems(Open(), depth + 1);
            } else {
                Fail("expected MENUITEM, POPUP or END but found " + Describe(Peek()));
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    UINT MenuOptions() {
        UINT flags = MF_STRING;
        for (;;) {
            // Commas between options may be left out: "GRAYED, CHECKED" and "GRAYED CHECKED" give
            // the same flags. After a comma an option must follow; without one, the first other
            // token, such as the next MENUITEM, ends the list and stays unread.
            bool comma = Skip(",");
            auto option = std::find_if(std::begin(kMenuOptions), std::end(kMenuOptions),
                                       [&](const MenuOption& o) { return IsWord(o.keyword); });
            if (option == std::end(kMenuOptions)) {
                if (comma) Fail("expected a menu option but found " + Describe(Peek()));
                return flags;
            }
            Next();
            flags |= option->flag;
        }
    }

    DialogTemplate Dialog(bool extended) {
        DialogTemplate dialog;
        dialog.extended = extended;
        dialog.x = Coordinate();
        Expect(",");
        dialog.y = Coordinate();
        Expect(",");
        dialog.cx = Coordinate();
        Expect(",");
        dialog.cy = Coordinate();
        // A script that ends here does not loop for ever: DialogStatement fails on anything but a
        // word, End included.
        while (!IsWord("BEGIN") && !IsPunct("{"))
            DialogStatement(dialog);
        int open = Open();
        while (!Close(open))
            dialog.controls.push_back(Control());
        return dialog;
    }

    void DialogStatement(DialogTemplate& dialog) {
        if (Peek().kind != Tok::Word) Fail("expected BEGIN but found " + Describe(Peek()));
        // Statements may come in any order, and a repeated STYLE, EXSTYLE or CAPTION replaces the
        // earlier one.
        std::string word = Upper(Next().text);
        if (word == "STYLE") {
            dialog.style = Style();
        } else if (word == "EXSTYLE") {
            dialog.exStyle = Style();
        } else if (word == "CAPTION") {
            dialog.caption = String("the caption");
        } else if (word == "FONT") {
            Font(dialog);
        } else {
            // The word has already been consumed, so its line is taken from the token before pos_.
            pf::Fail(file_, tokens_[pos_ - 1].line, "unknown dialog statement '" + word + "'");
        }
    }

    void Font(DialogTemplate& dialog) {
        dialog.fontSize = static_cast<int>(Number(1, 0xFFFF, "a font size"));
        Expect(",");
        dialog.fontFace = String("the font's face name");
        // Weight, italic flag and character set are read for DIALOGEX. In a plain DIALOG a comma
        // after the face name stays unread and fails as the next statement.
        if (!dialog.extended || !Skip(",")) return;
        dialog.fontWeight = static_cast<int>(Number(0, 1000, "a font weight"));
        if (!Skip(",")) return;
        dialog.fontItalic = Number(0, 1, "the italic flag") != 0;
        // The character set is checked for its range and then dropped.
        if (Skip(",")) Number(0, 255, "a character set");
    }

    DialogControl Control() {
        if (Peek().kind != Tok::Word) Fail("expected a control or END but found " + Describe(Peek()));
        if (IsWord("CONTROL")) return GenericControl();
        auto kind = std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                                 [&](const ControlKind& k) { return IsWord(k.keyword); });
        if (kind == std::end(kControlKinds)) Fail("unknown control '" + Peek().text + "'");
        Next();
        DialogControl control;
        // Takes the table's spelling, so "ltext" in a script is stored as "LTEXT".
        control.kind = kind->keyword;
        control.className = kind->className;
        if (kind->hasText) {
            control.text = String("the control's text");
            Expect(",");
        }
        control.id = ControlId();
        Expect(",");
        Rectangle(control);
        // Both styles are optional, but their order is fixed: an extended style can follow only
        // when a style stands before it.
        if (Skip(",")) control.style = Style();
        if (Skip(",")) control.exStyle = Style();
        return control;
    }

    // Unlike the short forms, CONTROL names its class itself and requires a style, which comes
    // before the rectangle and not after it.
    DialogControl GenericControl() {
        DialogControl control;
        control.kind = Upper(Next().text);
        control.text = String("the control's text");
        Expect(",");
        control.id = ControlId();
        Expect(",");
        if (Peek().kind != Tok::String && Peek().kind != Tok::Word)
            Fail("expected the control's class but found " + Describe(Peek()));
        control.className = Next().text;
        Expect(",");
        control.style = Style();
        Expect(",");
        Rectangle(control);
        if (Skip(",")) control.exStyle = Style();
        // A block directly behind a CONTROL is its creation data; the dialog's own block is
        // already open at this point.
        if (IsWord("BEGIN") || IsPunct("{")) control.data = Data(Open());
        return control;
    }

    // The range covers signed and unsigned 16-bit ids. The value is kept as written, so -1 and
    // 65535 stay different.
    int ControlId() { return static_cast<int>(Number(-32768, 0xFFFF, "a control id")); }

    void Rectangle(DialogControl& control) {
        control.x = Coordinate();
        Expect(",");
        control.y = Coordinate();
        Expect(",");
        control.cx = Coordinate();
        Expect(",");
        control.cy = Coordinate();
    }

    // Creation data: strings as their bytes, numbers as 16-bit words (32-bit with an L suffix),
    // little-endian.
    std::vector<BYTE> Data(int open) {
        std::vector<BYTE> bytes;
        while (!Close(open)) {
            if (Peek().kind == Tok::String) {
                const std::string& text = Next().text;
                // No terminator is added; a script that needs one writes \0 in the string.
                bytes.insert(bytes.end(), text.begin(), text.end());
            } else {
                // The first token of the expression decides the width, and it must be looked at
                // before Number moves past it.
                bool isLong = Peek().isLong;
                int64_t value = isLong ? Number(INT32_MIN, UINT32_MAX, "a 32-bit value")
                                       : Number(-32768, 0xFFFF, "a 16-bit value");
                // The low byte goes first: 258 gives 02 01, -1 gives FF FF, and 1L gives 01 00 00
                // 00.
                for (int i = 0; i < (isLong ? 4 : 2); ++i)
                    bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
            }
            // The comma is optional, but without it a sign joins two numbers: "1, -1" gives two
            // values, "1 -1" the single value 0.
            Skip(",");
        }
        return bytes;
    }

    Toolbar ToolbarResource() {
        Toolbar toolbar;
        toolbar.buttonWidth = static_cast<int>(Number(1, 0xFFFF, "a button width"));
        Expect(",");
        toolbar.buttonHeight = static_cast<int>(Number(1, 0xFFFF, "a button height"));
        int open = Open();
        while (!Close(open)) {
            if (IsWord("SEPARATOR")) {
                Next();
                // 0 marks a separator. Button ids start at 1, so the two cannot be confused.
                toolbar.buttons.push_back(0);
                continue;
            }
            if (!IsWord("BUTTON")) Fail("expected BUTTON, SEPARATOR or END but found " + Describe(Peek()));
            Next();
            toolbar.buttons.push_back(static_cast<UINT>(Number(1, 0xFFFF, "a command id")));
        }
        return toolbar;
    }

    std::vector<BYTE> FileData() {
        int line = Peek().line;
        std::string name = String("a file name");
        std::string bytes, why;
        if (!reader_(name, bytes, why)) pf::Fail(file_, line, "cannot read \"" + name + "\": " + why);
        // The braces pick the vector's range constructor, because string iterators do not convert
        // to BYTE.
        return {bytes.begin(), bytes.end()};
    }

    const std::string& file_;
    const std::vector<Token>& tokens_;
    const ScriptReader& reader_;
    ScriptKind kind_;
    ResourceLibrary& out_;
    size_t pos_ = 0;
};

bool SafeName(const std::string& name, bool allowSubfolders) {
    // A NUL can come from a \0 escape in the script. It would cut the path short when passed on as
    // a C string, so that another file than the one named would be opened.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    if (!allowSubfolders) return name.find('/') == std::string::npos && name != "." && name != "..";
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        // Each part between slashes is compared as a whole: "res/../a.bmp" is refused,
        // "res/a..b.bmp" passes. For the last part slash is npos, and substr cuts the length down
        // to what is left.
        std::string part = name.substr(start, slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

} // namespace

// Returns true when the whole script was parsed. Resources go into out as they are read, so after
// a false result it can hold those that came before the error.
bool ParseResourceScript(const std::string& scriptName, const ScriptReader& reader, ScriptKind kind,
                         ResourceLibrary& out, std::string& error) {
    try {
        std::string text;
        if (!reader(scriptName, text, error)) {
            // The reader has put its reason into error; the script's name is added in front.
            error = scriptName + ": " + error;
            return false;
        }
        // Starts empty for each call, so no define carries over from one script to the next.
        std::map<std::string, int64_t> defines;
        std::vector<Token> tokens =
            Preprocessor(reader, defines).Run(scriptName, Lexer(scriptName, text).Run(), false);
        // Naming just the script in the parser's errors is right, because headers leave no tokens
        // in this list.
        Parser(scriptName, tokens, reader, kind, out).Run();
        return true;
    } catch (const ScriptError& e) {
        // This handler must come before the general one, which would also catch a ScriptError and
        // put the script's name in front a second time.
        error = e.what();
    } catch (const std::exception& e) {
        error = scriptName + ": " + e.what();
    }
    return false;
}

// The returned function holds copies of the arguments and may outlive them. It fills error only
// when it returns false.
ScriptReader FolderReader(const std::string& folder, bool allowSubfolders, size_t maxBytes) {
    return
        [folder, allowSubfolders, maxBytes](const std::string& name, std::string& bytes, std::string& error) {
            if (!SafeName(name, allowSubfolders)) {
                error = allowSubfolders ? "the name must stay inside the script's folder"
                                        : "the name must be a file in the same folder";
                return false;
            }
            // With an empty folder the name is relative to the process's current directory.
            std::string path = folder.empty() ? name : folder + "/" + name;
            struct stat info {};
            // A folder or device is reported as missing too, since only regular files have a size
            // that can be relied on below.
            if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                error = "no such file";
                return false;
            }
            // A file of exactly maxBytes is accepted. The test comes before the resize, so that an
            // oversized file costs no memory.
            if (static_cast<uint64_t>(info.st_size) > maxBytes) {
                error = "file too large";
                return false;
            }
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                error = "cannot open the file";
                return false;
            }
            bytes.resize(static_cast<size_t>(info.st_size));
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Cuts the buffer to what was really read, in case the file became shorter after stat;
            // bytes added to it since then are not read.
            bytes.resize(static_cast<size_t>(in.gcount()));
            return true;
        };
}

} // namespace pf
