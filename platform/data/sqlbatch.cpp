/*
 * Splits a SQL batch into statements and rewrites single T-SQL statements for SQLite and
 * PostgreSQL, working on a flat token list rather than a parse tree. lex cuts the text into
 * spaces, comments, words, temp names, quoted texts, quoted names and one-character punctuation,
 * and the tokens joined in order give back the input. splitBatch cuts only at ';' tokens, so a ';'
 * inside quotes or comments never splits. translateStatement indexes the significant tokens,
 * records replacements in a vector parallel to the tokens, may set a CREATE ... AS prefix, then
 * rebuilds the text token by token.
 */
#include "platform/data/sqlbatch.h"

#include "platform/data/dataerror.h"

#include <QSet>

#include <optional>
#include <vector>

namespace qv::platform::Internal {

namespace {

// Space and Comment are left out of the significant list; every other kind takes part in keyword
// and name matching.
enum class TokenKind { Space, Comment, Word, TempName, Text, QuotedName, Punct };

// A span of the statement text given by start and length; consecutive tokens touch, with no gaps
// and no overlap.
struct Token
{
    TokenKind kind;
    qsizetype start;
    qsizetype length;
};

// '$' and '@' count inside words, so a variable like @id or a name like a$b stays one Word token.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@');
}

// A digit or '$' cannot begin a temp name, so "#1" lexes as a Punct '#' followed by the Word "1".
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

// Ends a quoted run that starts at i (the opening character) and closes with `close`, where a doubled
// closing character stands for itself. An unclosed run ends with the text.
qsizetype quotedEnd(QStringView text, qsizetype i, QChar close)
{
    const qsizetype n = text.size();
    ++i;
    while (i < n) {
        // A doubled closing character stays in the run: for [a]]b] the ']]' is stepped over, and
        // the final ']' at index 5 returns 6, the whole token.
        if (text[i] == close) {
            if (i + 1 < n && text[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed run takes the rest of the text, so a stray quote swallows any ';' after it and
    // splitBatch will not split there.
    return n;
}

// Each branch moves i forward by at least one character, so the loop ends and the tokens cover the
// text exactly; start and length index the same text later given to isWord, nameText and the
// rebuild.
std::vector<Token> lex(QStringView text)
{
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const qsizetype start = i;
        TokenKind kind;
        if (c.isSpace()) {
            while (i < n && text[i].isSpace())
                ++i;
            kind = TokenKind::Space;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            // A line comment stops before the newline, which then begins the next Space token.
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            kind = TokenKind::Comment;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(text[i] == QLatin1Char('*') && i + 1 < n && text[i + 1] == QLatin1Char('/')))
                ++i;
            // qMin stops an unclosed block comment at the end of the text instead of running past
            // it.
            i = qMin(n, i + 2);
            kind = TokenKind::Comment;
        } else if (c == QLatin1Char('\'')) {
            i = quotedEnd(text, i, QLatin1Char('\''));
            kind = TokenKind::Text;
        } else if (c == QLatin1Char('"')) {
            i = quotedEnd(text, i, QLatin1Char('"'));
            kind = TokenKind::QuotedName;
        } else if (c == QLatin1Char('[')) {
            i = quotedEnd(text, i, QLatin1Char(']'));
            kind = TokenKind::QuotedName;
        } else if (c == QLatin1Char('`')) {
            i = quotedEnd(text, i, QLatin1Char('`'));
            kind = TokenKind::QuotedName;
        } else if (c == QLatin1Char('#')) {
            // One '#' marks a local temp name, two a global one; both signs are kept in the token.
            // A further '#' inside the name is taken too. A '#' not followed by a word start is a
            // single Punct.
            qsizetype j = i + 1;
            if (j < n && text[j] == QLatin1Char('#'))
                ++j;
            if (j < n && isWordStart(text[j])) {
                i = j;
                while (i < n && (isWordChar(text[i]) || text[i] == QLatin1Char('#')))
                    ++i;
                kind = TokenKind::TempName;
            } else {
                ++i;
                kind = TokenKind::Punct;
            }
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(text[i]))
                ++i;
            kind = TokenKind::Word;
        } else {
            // Any other character is a Punct of its own, so an operator like '<=' becomes two
            // tokens.
            ++i;
            kind = TokenKind::Punct;
        }
        tokens.push_back({kind, start, i - start});
    }
    return tokens;
}

bool significant(const Token &t)
{
    return t.kind != TokenKind::Space && t.kind != TokenKind::Comment;
}

// Matches whole Word tokens only, ignoring case: 'order' does not match 'orders', and a bracketed
// [order] is a QuotedName and never matches.
bool isWord(QStringView text, const Token &t, QLatin1String word)
{
    return t.kind == TokenKind::Word && text.mid(t.start, t.length).compare(word, Qt::CaseInsensitive) == 0;
}

bool isPunct(QStringView text, const Token &t, char c)
{
    // Punct tokens are one character long, so checking the first character is enough.
    return t.kind == TokenKind::Punct && text[t.start] == QLatin1Char(c);
}

// The unquoted text of a name token.
QString nameText(QStringView text, const Token &t)
{
    // Drops only the first and last character of a quoted name and keeps doubled closers as they
    // are: [a]]b] gives a]]b.
    const QStringView raw = text.mid(t.start, t.length);
    if (t.kind == TokenKind::QuotedName && raw.size() >= 2)
        return raw.mid(1, raw.size() - 2).toString();
    return raw.toString();
}

bool isTempNameToken(QStringView text, const Token &t)
{
    if (t.kind == TokenKind::TempName)
        return true;
    // A quoted name whose inside starts with '#', such as [#t] or "#t", counts as a temp name just
    // like a bare #t.
    return t.kind == TokenKind::QuotedName && nameText(text, t).startsWith(QLatin1Char('#'));
}

bool isNameToken(const Token &t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::TempName || t.kind == TokenKind::QuotedName;
}

QString quotedTempName(QStringView text, const Token &t)
{
    // A '"' inside the name is doubled so the result stays one quoted identifier. The '#' is kept,
    // so #t becomes "#t" and the table keeps the name #t on the target.
    QString name = nameText(text, t);
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Words PostgreSQL reserves: a bracketed name that is one of them stays quoted there.
bool isPostgresReservedWord(const QString &word)
{
    // Built on the first call only; callers pass the name already in lower case.
    static const QSet<QString> reserved = {
        QStringLiteral("all"), QStringLiteral("analyse"), QStringLiteral("analyze"), QStringLiteral("and"),
        QStringLiteral("any"), QStringLiteral("array"), QStringLiteral("as"), QStringLiteral("asc"),
        QStringLiteral("asymmetric"), QStringLiteral("both"), QStringLiteral("case"), QStringLiteral("cast"),
        QStringLiteral("check"), QStringLiteral("collate"), QStringLiteral("column"), QStringLiteral("constraint"),
        QStringLiteral("create"), QStringLiteral("current_catalog"), QStringLiteral("current_date"),
        QStringLiteral("current_role"), QStringLiteral("current_time"), QStringLiteral("current_timestamp"),
        QStringLiteral("current_user"), QStringLiteral("default"), QStringLiteral("deferrable"),
        QStringLiteral("desc"), QStringLiteral("distinct"), QStringLiteral("do"), QStringLiteral("else"),
        QStringLiteral("end"), QStringLiteral("except"), QStringLiteral("false"), QStringLiteral("fetch"),
        QStringLiteral("for"), QStringLiteral("foreign"), QStringLiteral("from"), QStringLiteral("grant"),
        QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("in"), QStringLiteral("initially"),
        QStringLiteral("intersect"), QStringLiteral("into"), QStringLiteral("lateral"), QStringLiteral("leading"),
        QStringLiteral("limit"), QStringLiteral("localtime"), QStringLiteral("localtimestamp"), QStringLiteral("not"),
        QStringLiteral("null"), QStringLiteral("offset"), QStringLiteral("on"), QStringLiteral("only"),
        QStringLiteral("or"), QStringLiteral("order"), QStringLiteral("placing"), QStringLiteral("primary"),
        QStringLiteral("references"), QStringLiteral("returning"), QStringLiteral("select"),
        QStringLiteral("session_user"), QStringLiteral("some"), QStringLiteral("symmetric"), QStringLiteral("table"),
        QStringLiteral("then"), QStringLiteral("to"), QStringLiteral("trailing"), QStringLiteral("true"),
        QStringLiteral("union"), QStringLiteral("unique"), QStringLiteral("user"), QStringLiteral("using"),
        QStringLiteral("variadic"), QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("window"),
        QStringLiteral("with")};
    return reserved.contains(word);
}

bool isPlainIdentifier(const QString &name)
{
    // A name PostgreSQL takes unquoted: a letter or '_' first, then only letters, digits or '_'.
    // An empty name, or one holding a space or '$', gives false.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

// A [name] or `name` for PostgreSQL, which knows neither: a plain name goes bare, so it folds to
// lower case like every unquoted name the suite writes ([int] and [decimal] stay type names); a
// reserved word is quoted in lower case, anything else quoted as it is.
QString postgresName(const QString &name)
{
    // Examples: [OrderId] goes out bare as OrderId; [Order] is plain but reserved, so it becomes
    // "order"; [Unit Price] is not plain, so it becomes "Unit Price" with its case kept.
    const QString lower = name.toLower();
    if (isPlainIdentifier(name) && !isPostgresReservedWord(lower))
        return name;
    // Only a plain reserved word is lower-cased; a name that is not plain keeps its case, because
    // a quoted name keeps its case in PostgreSQL.
    QString quoted = isPlainIdentifier(name) ? lower : name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// PostgreSQL's own brackets, which no T-SQL name can be: an array type's "[]" anywhere, and a
// subscript or slice of digits glued to what it indexes ("a[1]", "f(x)[2:3]", "'{1}'::int[][1]").
bool isArrayBrackets(QStringView text, const std::vector<Token> &tokens, qsizetype i)
{
    const Token &t = tokens[i];
    if (text[t.start] != QLatin1Char('[') || t.length < 2 || text[t.start + t.length - 1] != QLatin1Char(']'))
        return false;
    const QStringView inside = text.mid(t.start + 1, t.length - 2);
    // Empty brackets, "[]" or "[ ]", are always taken as an array type, whatever comes before
    // them.
    if (inside.trimmed().isEmpty())
        return true;
    // Only digits, ':' and blanks may make up a subscript such as [1] or [2:3]; [a1] fails here
    // and goes on to name mapping.
    for (QChar c : inside) {
        if (!c.isDigit() && c != QLatin1Char(':') && !c.isSpace())
            return false;
    }
    // A bracket at the very start has nothing to index, so it is taken as a name.
    if (i == 0)
        return false;
    // This is the previous token counting blanks: in "a[1]" the Word a comes just before, so it is
    // a subscript, while in "a [1]" a Space does, so [1] is mapped as a name.
    const Token &before = tokens[i - 1];
    return before.kind == TokenKind::Word || before.kind == TokenKind::QuotedName
        || (before.kind == TokenKind::Punct && text[before.start] == QLatin1Char(')'));
}

// PostgreSQL sorts Null above every value, T-SQL (and SQLite) below: each ORDER BY key without a
// NULLS clause of its own gets the T-SQL place, NULLS FIRST ascending and NULLS LAST descending.
void placeNullsLikeTsql(QStringView text, const std::vector<Token> &tokens, const std::vector<qsizetype> &sig,
                        std::vector<std::optional<QString>> &replace)
{
    const qsizetype count = qsizetype(sig.size());
    auto at = [&](qsizetype k) -> const Token & { return tokens[sig[k]]; };
    // Words and ';' after which no further ORDER BY key follows; rows, range and groups end the
    // keys of a window's ORDER BY where a frame clause starts.
    auto endsList = [&](const Token &t) {
        for (const char *word : {"limit", "offset", "fetch", "for", "union", "except", "intersect", "rows", "range",
                                 "groups"}) {
            if (isWord(text, t, QLatin1String(word)))
                return true;
        }
        return isPunct(text, t, ';');
    };
    // Closes the key that ends at significant token `last`.
    auto closeKey = [&](qsizetype first, qsizetype last) {
        // An empty key, as when ORDER BY is directly followed by ')', gets no suffix.
        if (last < first)
            return;
        // A key that already names NULLS anywhere keeps its own clause untouched.
        for (qsizetype k = first; k <= last; ++k) {
            if (isWord(text, at(k), QLatin1String("nulls")))
                return;
        }
        // The suffix is attached to the key's last token: "name DESC" becomes "name DESC NULLS
        // LAST" and "id" or "id ASC" becomes "... NULLS FIRST". A replacement already set for that
        // token is extended, not overwritten.
        const Token &t = at(last);
        const QString suffix = isWord(text, t, QLatin1String("desc")) ? QStringLiteral(" NULLS LAST")
                                                                       : QStringLiteral(" NULLS FIRST");
        QString current = replace[sig[last]] ? *replace[sig[last]] : text.mid(t.start, t.length).toString();
        replace[sig[last]] = current + suffix;
    };
    // openListDepths and keyStarts are one stack: for each open ORDER BY list, the paren depth it
    // opened at and the significant index where its current key starts. A list in a subquery is
    // pushed on top of the outer one.
    std::vector<qsizetype> openListDepths;   // depths at which an ORDER BY list is open
    std::vector<qsizetype> keyStarts;
    int depth = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const Token &t = at(k);
        // A list is current only at the depth it was opened at, so commas inside a key's own
        // parentheses, like function arguments, never split keys.
        const bool inList = !openListDepths.empty() && openListDepths.back() == depth;
        if (isPunct(text, t, '(')) {
            ++depth;
            continue;
        }
        if (isPunct(text, t, ')')) {
            // A ')' at the list's depth closes the subquery or OVER clause holding the list, so
            // the last key is closed before depth drops.
            if (inList) {
                closeKey(keyStarts.back(), k - 1);
                openListDepths.pop_back();
                keyStarts.pop_back();
            }
            --depth;
            continue;
        }
        // A comma at list depth ends one key; the next starts just after the comma.
        if (inList && isPunct(text, t, ',')) {
            closeKey(keyStarts.back(), k - 1);
            keyStarts.back() = k + 1;
            continue;
        }
        if (inList && endsList(t)) {
            closeKey(keyStarts.back(), k - 1);
            openListDepths.pop_back();
            keyStarts.pop_back();
            continue;
        }
        // k is moved past BY, and the first key starts at the token after it.
        if (isWord(text, t, QLatin1String("order")) && k + 1 < count && isWord(text, at(k + 1), QLatin1String("by"))) {
            openListDepths.push_back(depth);
            keyStarts.push_back(k + 2);
            ++k;
        }
    }
    // Lists still open at the end of the statement run to its last significant token.
    while (!openListDepths.empty()) {
        closeKey(keyStarts.back(), count - 1);
        openListDepths.pop_back();
        keyStarts.pop_back();
    }
}

} // namespace

// Each run between ';' tokens becomes one trimmed statement. hasContent is set only by significant
// tokens, so "a;;b" gives a and b, and a trailing "; -- done" adds nothing. A comment inside a run
// with content stays in its statement.
QStringList splitBatch(const QString &batch)
{
    QStringList statements;
    const std::vector<Token> tokens = lex(batch);
    qsizetype start = 0;
    bool hasContent = false;
    auto flush = [&](qsizetype end) {
        if (hasContent)
            statements.append(batch.mid(start, end - start).trimmed());
        hasContent = false;
    };
    for (const Token &t : tokens) {
        if (isPunct(batch, t, ';')) {
            flush(t.start);
            // The ';' itself belongs to neither statement.
            start = t.start + 1;
        } else if (significant(t)) {
            hasContent = true;
        }
    }
    flush(batch.size());
    return statements;
}

TranslatedStatement translateStatement(const QString &statement, Dialect dialect)
{
    TranslatedStatement result;
    const QStringView text(statement);
    const std::vector<Token> tokens = lex(text);
    std::vector<qsizetype> sig; // indexes of the significant tokens
    for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
        if (significant(tokens[i]))
            sig.push_back(i);
    }
    auto sigToken = [&](qsizetype k) -> const Token & { return tokens[sig[k]]; };
    const qsizetype sigCount = qsizetype(sig.size());

    // "SET NOCOUNT" with no third token also falls through to the error below, as does anything
    // longer than three tokens.
    if (sigCount >= 2 && isWord(text, sigToken(0), QLatin1String("set"))
        && isWord(text, sigToken(1), QLatin1String("nocount"))) {
        // Only the option itself is skipped. Statements behind it that no ';' separates would be
        // skipped with it, so the batch would report success without running them: refuse that.
        if (sigCount == 3
            && (isWord(text, sigToken(2), QLatin1String("on")) || isWord(text, sigToken(2), QLatin1String("off")))) {
            result.skip = true;
            return result;
        }
        raiseError(dataerr::Unspecified, datasource::Connection,
                   QStringLiteral("无法执行的语句: SET NOCOUNT 后面的语句没有用 ';' 分开: %1")
                       .arg(statementStart(statement)));
    }

    // Token replacements: index -> text; a token mapped to an empty text is removed.
    std::vector<std::optional<QString>> replace(tokens.size());
    // Text placed before the rebuilt statement; only the SELECT ... INTO case sets it.
    QString prefix;

    // CREATE TABLE #t (id int) becomes CREATE TEMP TABLE "#t" (id int). CREATE TABLE with a name
    // that is not a temp name is not rewritten here.
    if (sigCount >= 3 && isWord(text, sigToken(0), QLatin1String("create"))
        && isWord(text, sigToken(1), QLatin1String("table")) && isTempNameToken(text, sigToken(2))) {
        replace[sig[1]] = QStringLiteral("TEMP TABLE");
        result.createdTempTable = quotedTempName(text, sigToken(2));
        replace[sig[2]] = result.createdTempTable;
    } else if (sigCount >= 4 && isWord(text, sigToken(0), QLatin1String("select"))) {
        // Only an INTO at paren depth 0 names the target; one inside a subquery is passed over. k
        // stops one short of the end, so k + 1 always indexes a token.
        int depth = 0;
        for (qsizetype k = 1; k + 1 < sigCount; ++k) {
            const Token &t = sigToken(k);
            if (isPunct(text, t, '('))
                ++depth;
            else if (isPunct(text, t, ')'))
                --depth;
            else if (depth == 0 && isWord(text, t, QLatin1String("into")) && isNameToken(sigToken(k + 1))) {
                // The target name: one name, or a dotted one (owner.table).
                qsizetype last = k + 1;
                // Over owner.table, last moves two tokens at a time across '.' and the next name;
                // the final name alone decides whether the target is temporary.
                while (last + 2 < sigCount && isPunct(text, sigToken(last + 1), '.')
                       && isNameToken(sigToken(last + 2)))
                    last += 2;
                const Token &nameToken = sigToken(last);
                QString target;
                // A temp target drops any owner part and becomes its quoted form; any other target
                // is copied as written, from the first name to the last, quotes included.
                if (isTempNameToken(text, nameToken)) {
                    result.createdTempTable = quotedTempName(text, nameToken);
                    target = QStringLiteral("TEMP TABLE ") + result.createdTempTable;
                } else {
                    const qsizetype from = sigToken(k + 1).start;
                    target = QStringLiteral("TABLE ") + statement.mid(from, nameToken.start + nameToken.length - from);
                }
                // Example: "SELECT a INTO #t FROM x" gets the prefix "CREATE TEMP TABLE "#t" AS ",
                // and INTO, the name and the blank after it are removed, giving "CREATE TEMP TABLE
                // "#t" AS SELECT a FROM x".
                prefix = QStringLiteral("CREATE ") + target + QStringLiteral(" AS ");
                for (qsizetype m = sig[k]; m <= sig[last]; ++m)
                    replace[m] = QString();
                // Also the blank after the name, so the statement keeps one.
                if (sig[last] + 1 < qsizetype(tokens.size()) && tokens[sig[last] + 1].kind == TokenKind::Space)
                    replace[sig[last] + 1] = QString();
                // Only the first top-level INTO is rewritten.
                break;
            }
        }
    }

    // This runs after the temp-table rewrites, so a key whose last token already has a replacement
    // gets its suffix added to that text.
    if (dialect == Dialect::PostgreSQL)
        placeNullsLikeTsql(text, tokens, sig, replace);

    QString out = prefix;
    out.reserve(prefix.size() + statement.size() + 16);
    for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
        const Token &t = tokens[i];
        // Each token is written by the first rule that applies: a set replacement (an empty one
        // removes the token), then quoting of any temp name, then, on PostgreSQL, postgresName for
        // a [ ] or ` ` name that is not array brackets. A "quoted" name and every other token are
        // copied unchanged.
        if (replace[i])
            out += *replace[i];
        else if (t.kind == TokenKind::TempName || (t.kind == TokenKind::QuotedName && isTempNameToken(text, t)))
            out += quotedTempName(text, t);
        else if (dialect == Dialect::PostgreSQL && t.kind == TokenKind::QuotedName && text[t.start] != QLatin1Char('"')
                 && !isArrayBrackets(text, tokens, i))
            out += postgresName(nameText(text, t));
        else
            out += text.mid(t.start, t.length);
    }
    result.text = out;
    return result;
}

} // namespace qv::platform::Internal
