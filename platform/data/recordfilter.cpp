/*
 * Turns filter criteria text into a tree that tests one record row at a time, and turns sort text
 * into a list of sort keys, both against a RecordTable's field names. RecordFilter::parse builds a
 * FilterParser, which splits the whole text into tokens before anything else, then descends
 * through OR chains, AND chains, parenthesised groups and single comparisons to build FilterNode
 * objects. Field names become column indexes and literal values are converted when parsing, while
 * each row's value is matched to the literal's kind only when matches runs, through compareWith,
 * dateKey and wildcardMatch. Every malformed input raises through raiseError rather than returning
 * a partial result.
 */
#include "platform/data/recordfilter.h"

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"

#include <QDateTime>

#include <cmath>

namespace qv::platform::Internal {

// What a FilterNode holds: named here rather than in the file's own namespace below, because
// FilterNode is declared in the header.
enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull };

// A parsed filter value: type says which members hold it, and text always keeps the token as
// written, so a number or date can still be compared as text when the field holds text.
struct Literal
{
    enum class Type { Null, Number, Text, Date } type = Type::Null;
    double number = 0;
    qint64 integer = 0;
    // True only when the token also reads through toLongLong, e.g. "42" but not "42.0" or "1e3",
    // so integer fields can compare exactly without going through double.
    bool integral = false;
    QString text;        // the text as written (numbers and dates too)
    qint64 date = 0;     // dateKey()
};

namespace {

// Every parse error ends here, with the full criteria text appended after the detail so the
// message shows the whole filter.
[[noreturn]] void raiseFilter(const QString &criteria, const QString &detail)
{
    raiseError(dataerr::InvalidArgument, datasource::Recordset,
               QStringLiteral("筛选条件无效：%1 (%2)").arg(detail, criteria));
}

// Dates compare as one number: the day (Julian day number) and the time of day in milliseconds.
// Texts and #literals# are read without any time zone, as the dates of the account set are.
constexpr qint64 kMsPerDay = 86400000;

// For example 2000-01-01 12:00 gives 2451545 * 86400000 + 43200000; a plain date counts as
// midnight, so it sorts before every time later on the same day.
qint64 dateKey(const QDate &date, const QTime &time = QTime(0, 0))
{
    return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
}

// A QDate goes straight to midnight; any other value goes through toDateTime, and an invalid
// result (a text that is not a date, for instance) gives nullopt, which callers treat as not
// comparable.
std::optional<qint64> dateKey(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return dateKey(v.toDate());
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        return std::nullopt;
    return dateKey(dt.date(), dt.time());
}

// Reads digits at pos; false when there are fewer than minDigits or more than maxDigits.
bool readNumber(QStringView text, qsizetype *pos, int minDigits, int maxDigits, int *value)
{
    // Only ASCII digits count, so other Unicode digits end the run; pos stays past the digits read
    // even when false is returned, and "12345" with a maximum of 4 fails instead of being split.
    int digits = 0;
    int n = 0;
    while (*pos < text.size() && text[*pos].isDigit() && text[*pos].unicode() < 128) {
        if (++digits > maxDigits)
            return false;
        n = n * 10 + (text[*pos].unicode() - '0');
        ++*pos;
    }
    *value = n;
    return digits >= minDigits;
}

// "yyyy-M-d", "yyyy/M/d" or "M/d/yyyy", each optionally followed by " H:mm[:ss[.zzz]]" (or "T").
std::optional<qint64> parseDate(QStringView input)
{
    const QStringView text = input.trimmed();
    qsizetype pos = 0;
    int a = 0, b = 0, c = 0;
    if (!readNumber(text, &pos, 1, 4, &a) || pos >= text.size())
        return std::nullopt;
    const QChar separator = text[pos];
    if (separator != u'-' && separator != u'/')
        return std::nullopt;
    // The first part decides the order: exactly four digits means year first ("2024-3-5"),
    // anything shorter means month/day/year ("3/5/2024").
    const bool yearFirst = pos == 4;
    ++pos;
    if (!readNumber(text, &pos, 1, 2, &b) || pos >= text.size() || text[pos] != separator)
        return std::nullopt;
    ++pos;
    // Year first needs a one- or two-digit day; otherwise the year must be exactly four digits.
    if (!readNumber(text, &pos, yearFirst ? 1 : 4, yearFirst ? 2 : 4, &c))
        return std::nullopt;
    // Month-first is accepted only with '/', so "3-5-2024" gives an invalid QDate and is rejected;
    // QDate also rejects impossible days such as 2023-2-30.
    const QDate date = yearFirst ? QDate(a, b, c) : (separator == u'/' ? QDate(c, a, b) : QDate());
    if (!date.isValid())
        return std::nullopt;
    if (pos == text.size())
        return dateKey(date);
    if (text[pos] != u' ' && text[pos] != u'T')
        return std::nullopt;
    ++pos;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (!readNumber(text, &pos, 1, 2, &hour) || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    if (!readNumber(text, &pos, 2, 2, &minute))
        return std::nullopt;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        if (!readNumber(text, &pos, 2, 2, &second))
            return std::nullopt;
        if (pos < text.size() && text[pos] == u'.') {
            ++pos;
            const qsizetype start = pos;
            if (!readNumber(text, &pos, 1, 3, &ms))
                return std::nullopt;
            // Scales the fraction to milliseconds: ".5" becomes 500, ".05" becomes 50, ".123"
            // stays 123.
            for (qsizetype digits = pos - start; digits < 3; ++digits)
                ms *= 10;
        }
    }
    if (pos != text.size())
        return std::nullopt;
    // QTime rejects out-of-range parts, e.g. 24:00 or 12:60.
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    return dateKey(date, time);
}

// Trims first so ' 12 ' reads as 12; *out is left untouched when the text is not a number.
bool toNumber(const QString &text, double *out)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

// ULongLong is excluded, so such values compare through double rather than toLongLong.
bool isIntegerType(int id)
{
    return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float && id != QMetaType::ULongLong;
}

// Compares a field's value with a literal, converting the literal to the field's kind as ADO does
// (and a text field holding a number to a number). False when the two cannot be compared.
bool compareWith(const QVariant &v, const Literal &lit, int *result)
{
    const int id = v.typeId();
    if (isNumberType(id)) {
        // Starts from the literal's own number; an integral literal against an integer field
        // compares as qint64, any other number literal as double.
        double other = lit.number;
        if (lit.type == Literal::Type::Number) {
            if (lit.integral && isIntegerType(id)) {
                *result = threeWay(v.toLongLong(), lit.integer);
                return true;
            }
        } else if (lit.type != Literal::Type::Text || !toNumber(lit.text, &other)) {
            if (lit.type == Literal::Type::Date)
                return false;
            *result = v.toString().compare(lit.text, Qt::CaseInsensitive);
            return true;
        }
        *result = threeWay(v.toDouble(), other);
        return true;
    }
    // A number literal leaves other empty here, so a date field against 5 is not comparable.
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        std::optional<qint64> other;
        if (lit.type == Literal::Type::Date)
            other = lit.date;
        else if (lit.type == Literal::Type::Text)
            other = parseDate(lit.text);
        const std::optional<qint64> mine = dateKey(v);
        if (!other || !mine)
            return false;
        *result = threeWay(*mine, *other);
        return true;
    }
    // Any other field kind is compared through its text: numerically when both sides read as
    // numbers (field "10" is greater than literal 9, though "10" sorts before "9" as text), as
    // dates against a date literal, otherwise as case-insensitive text.
    const QString text = v.toString();
    if (lit.type == Literal::Type::Number) {
        double mine = 0;
        if (toNumber(text, &mine)) {
            *result = threeWay(mine, lit.number);
            return true;
        }
    } else if (lit.type == Literal::Type::Date) {
        if (const auto mine = parseDate(QStringView(text))) {
            *result = threeWay(*mine, lit.date);
            return true;
        }
    }
    *result = text.compare(lit.text, Qt::CaseInsensitive);
    return true;
}

// LIKE: '*' and '%' stand for any run of characters; letters match ignoring case.
bool wildcardMatch(QStringView text, QStringView pattern)
{
    // Greedy match that backtracks to the last wildcard seen: starP is that wildcard and starT the
    // text position where it began. For "abcbd" against "a*bd", the first 'b' matches, 'd' fails
    // on 'c', the star then absorbs "bc" and "bd" matches the end. Characters are compared
    // exactly, so callers fold case first.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Wildcards left at the end of the pattern match the empty rest of the text.
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

} // namespace

// One node of the parsed filter: And and Or nodes use only children, Compare nodes use column, op,
// literal and foldedPattern.
class FilterNode
{
public:
    enum class Kind { And, Or, Compare } kind = Kind::Compare;
    std::vector<std::unique_ptr<FilterNode>> children;   // And, Or: a chain is one node
    int column = -1;
    Op op = Op::Eq;
    Literal literal;
    QString foldedPattern;   // LIKE

    // And stops at the first child that fails and Or at the first that holds, so later children
    // are not evaluated for that row.
    bool matches(const RecordTable &table, qsizetype row) const
    {
        switch (kind) {
        case Kind::And:
            for (const auto &child : children) {
                if (!child->matches(table, row))
                    return false;
            }
            return true;
        case Kind::Or:
            for (const auto &child : children) {
                if (child->matches(table, row))
                    return true;
            }
            return false;
        case Kind::Compare:
            break;
        }
        const RecordColumn &col = table.column(column);
        const QVariant v = col.value(row);
        // An invalid QVariant and a null one both count as missing.
        const bool missing = !v.isValid() || v.isNull();
        if (op == Op::IsNull)
            return missing;
        if (op == Op::IsNotNull)
            return !missing;
        // For a missing value "= NULL", "<> 5" and "NOT LIKE 'a*'" hold, while "< 5" or "LIKE
        // 'a*'" do not.
        if (missing) // Null equals only NULL and differs from every value
            return literal.type == Literal::Type::Null ? op == Op::Eq : (op == Op::Ne || op == Op::NotLike);
        // A present value against NULL: only <> holds.
        if (literal.type == Literal::Type::Null)
            return op == Op::Ne;
        // LIKE works on the text of any field kind, so a number 123 matches LIKE '1*'; the pattern
        // was folded once at parse time.
        if (op == Op::Like || op == Op::NotLike)
            return wildcardMatch(v.toString().toCaseFolded(), foldedPattern) == (op == Op::Like);
        int c = 0;
        // Values that cannot be compared, such as a date field against a number, satisfy only <>.
        if (!compareWith(v, literal, &c))
            return op == Op::Ne;
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        default: return false;
        }
    }
};

namespace {

// For Text, Date and bracketed Name tokens, text holds the contents without the quotes, # signs or
// brackets; pos is the offset of the token's first character.
struct FilterToken
{
    enum class Type { End, Name, Number, Text, Date, Op, LParen, RParen } type = Type::End;
    QString text;
    qsizetype pos = 0;
};

// '#' is allowed only after a name's first character, since a leading '#' always starts a date
// literal in tokenize.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@')
        || c == QLatin1Char('#');
}

// Keeps references to the criteria text and the table, so it must not outlive them;
// RecordFilter::parse uses it only as a local.
class FilterParser
{
public:
    // Tokenizing the whole text here means an unclosed quote or stray symbol is reported before
    // any grammar error.
    FilterParser(const QString &criteria, const RecordTable &table) : m_text(criteria), m_table(table)
    {
        tokenize();
    }

    std::unique_ptr<FilterNode> parse()
    {
        auto node = parseOr();
        if (peek().type != FilterToken::Type::End)
            fail(QStringLiteral("“%1”处多余的内容").arg(peek().text));
        return node;
    }

private:
    [[noreturn]] void fail(const QString &detail) const { raiseFilter(m_text, detail); }

    void tokenize()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            FilterToken token;
            token.pos = i;
            if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                token.type = c == QLatin1Char('(') ? FilterToken::Type::LParen : FilterToken::Type::RParen;
                token.text = c;
                ++i;
            } else if (c == QLatin1Char('\'')) {
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_text.at(i) == QLatin1Char('\'')) {
                        if (i + 1 < n && m_text.at(i + 1) == QLatin1Char('\'')) {
                            token.text += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    token.text += m_text.at(i++);
                }
                if (!closed)
                    fail(QStringLiteral("文本缺少结束的单引号"));
                token.type = FilterToken::Type::Text;
            } else if (c == QLatin1Char('#')) {
                // A date runs to the next '#' with no escape; it is only checked as a date when
                // parseComparison reads it as a value.
                const qsizetype close = m_text.indexOf(QLatin1Char('#'), i + 1);
                if (close < 0)
                    fail(QStringLiteral("日期缺少结束的 #"));
                token.text = m_text.mid(i + 1, close - i - 1);
                token.type = FilterToken::Type::Date;
                i = close + 1;
            } else if (c == QLatin1Char('[')) {
                const qsizetype close = m_text.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    fail(QStringLiteral("字段名缺少结束的 ]"));
                token.text = m_text.mid(i + 1, close - i - 1);
                token.type = FilterToken::Type::Name;
                i = close + 1;
            } else if (c.isDigit() || c == QLatin1Char('.')
                       || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n
                           && (m_text.at(i + 1).isDigit() || m_text.at(i + 1) == QLatin1Char('.')))) {
                qsizetype j = i + 1;
                while (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == QLatin1Char('.')
                                 || ((m_text.at(j) == QLatin1Char('-') || m_text.at(j) == QLatin1Char('+'))
                                     && (m_text.at(j - 1) == QLatin1Char('e') || m_text.at(j - 1) == QLatin1Char('E')))))
                    ++j;
                token.text = m_text.mid(i, j - i);
                token.type = FilterToken::Type::Number;
                i = j;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')
                       || c == QLatin1Char('!')) {
                // Takes one more character for "<=", ">=", "==", "!=" and "<>"; a lone '!' is
                // rejected here.
                qsizetype j = i + 1;
                if (j < n && (m_text.at(j) == QLatin1Char('=') || (c == QLatin1Char('<') && m_text.at(j) == QLatin1Char('>'))))
                    ++j;
                token.text = m_text.mid(i, j - i);
                if (token.text == QLatin1String("!"))
                    fail(QStringLiteral("无法识别的符号“!”"));
                token.type = FilterToken::Type::Op;
                i = j;
            } else if (isNameChar(c)) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(m_text.at(j)))
                    ++j;
                token.text = m_text.mid(i, j - i);
                token.type = FilterToken::Type::Name;
                i = j;
            } else {
                fail(QStringLiteral("无法识别的符号“%1”").arg(c));
            }
            m_tokens.push_back(token);
        }
        // The End token lets peek report the end of input instead of reading past the tokens.
        FilterToken end;
        end.pos = n;
        m_tokens.push_back(end);
    }

    const FilterToken &peek() const { return m_tokens[m_next]; }
    FilterToken take() { return m_tokens[m_next++]; }
    bool peekKeyword(QLatin1String word) const
    {
        return peek().type == FilterToken::Type::Name && peek().text.compare(word, Qt::CaseInsensitive) == 0;
    }

    // A chain of terms joined by one keyword becomes one node, so a long chain needs no deep
    // recursion to parse, test or free.
    std::unique_ptr<FilterNode> parseChain(FilterNode::Kind kind)
    {
        const bool isOr = kind == FilterNode::Kind::Or;
        auto first = isOr ? parseChain(FilterNode::Kind::And) : parseFactor();
        if (!peekKeyword(QLatin1String(isOr ? "or" : "and")))
            return first;
        auto node = std::make_unique<FilterNode>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (peekKeyword(QLatin1String(isOr ? "or" : "and"))) {
            take();
            node->children.push_back(isOr ? parseChain(FilterNode::Kind::And) : parseFactor());
        }
        return node;
    }
    std::unique_ptr<FilterNode> parseOr() { return parseChain(FilterNode::Kind::Or); }

    std::unique_ptr<FilterNode> parseFactor()
    {
        if (peek().type == FilterToken::Type::LParen) {
            // m_depth counts open parentheses; past kMaxDepth levels parsing raises instead of
            // recursing further.
            if (++m_depth > kMaxDepth)
                fail(QStringLiteral("括号嵌套超过 %1 层").arg(kMaxDepth));
            take();
            auto node = parseOr();
            if (peek().type != FilterToken::Type::RParen)
                fail(QStringLiteral("缺少右括号"));
            take();
            --m_depth;
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<FilterNode> parseComparison()
    {
        // A comparison must begin with a field name, resolved through the table now, so an unknown
        // field fails at parse time rather than per row.
        const FilterToken field = take();
        if (field.type != FilterToken::Type::Name)
            fail(field.type == FilterToken::Type::End ? QStringLiteral("条件不完整")
                                                       : QStringLiteral("“%1”处应为字段名").arg(field.text));
        auto node = std::make_unique<FilterNode>();
        node->column = m_table.fieldIndex(field.text);
        if (node->column < 0)
            fail(QStringLiteral("没有字段“%1”").arg(field.text));

        const FilterToken opToken = take();
        if (opToken.type == FilterToken::Type::Op) {
            // Both "=" and "==" mean equal, and both "<>" and "!=" mean not equal.
            static const struct { const char *text; Op op; } ops[] = {
                {"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt},
                {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}, {"==", Op::Eq}};
            bool found = false;
            for (const auto &entry : ops) {
                if (opToken.text == QLatin1String(entry.text)) {
                    node->op = entry.op;
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("无法识别的运算符“%1”").arg(opToken.text));
        } else if (opToken.type == FilterToken::Type::Name
                   && opToken.text.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
            node->op = Op::Like;
        } else if (opToken.type == FilterToken::Type::Name
                   && opToken.text.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0
                   && peekKeyword(QLatin1String("like"))) {
            take();
            node->op = Op::NotLike;
        } else if (opToken.type == FilterToken::Type::Name
                   && opToken.text.compare(QLatin1String("is"), Qt::CaseInsensitive) == 0) {
            bool negated = false;
            if (peekKeyword(QLatin1String("not"))) {
                take();
                negated = true;
            }
            if (!peekKeyword(QLatin1String("null")))
                fail(QStringLiteral("IS 之后应为 NULL"));
            take();
            node->op = negated ? Op::IsNotNull : Op::IsNull;
            return node;
        } else {
            fail(opToken.type == FilterToken::Type::End
                     ? QStringLiteral("字段“%1”之后缺少运算符").arg(field.text)
                     : QStringLiteral("“%1”处应为运算符").arg(opToken.text));
        }

        // lit.text keeps the value as written whatever its type, for text comparison and LIKE
        // patterns.
        const FilterToken value = take();
        Literal &lit = node->literal;
        lit.text = value.text;
        switch (value.type) {
        case FilterToken::Type::Number: {
            bool ok = false;
            lit.number = value.text.toDouble(&ok);
            if (!ok || !std::isfinite(lit.number))
                fail(QStringLiteral("“%1”不是数字").arg(value.text));
            lit.type = Literal::Type::Number;
            bool intOk = false;
            lit.integer = value.text.toLongLong(&intOk);
            lit.integral = intOk;
            break;
        }
        case FilterToken::Type::Text:
            lit.type = Literal::Type::Text;
            break;
        case FilterToken::Type::Date: {
            const auto date = parseDate(QStringView(value.text));
            if (!date)
                fail(QStringLiteral("“#%1#”不是日期").arg(value.text));
            lit.type = Literal::Type::Date;
            lit.date = *date;
            break;
        }
        // A bare word other than NULL is rejected, so text values must be quoted.
        case FilterToken::Type::Name:
            if (value.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                lit.type = Literal::Type::Null;
                break;
            }
            fail(QStringLiteral("值“%1”应为数字、带单引号的文本或 #日期#").arg(value.text));
        case FilterToken::Type::End:
            fail(QStringLiteral("字段“%1”的条件缺少值").arg(field.text));
        default:
            fail(QStringLiteral("“%1”处应为值").arg(value.text));
        }
        // A number or date literal after LIKE is used as its written text, e.g. LIKE #2024-1-1#
        // matches the text "2024-1-1"; NULL after LIKE is rejected.
        if (node->op == Op::Like || node->op == Op::NotLike) {
            if (lit.type == Literal::Type::Null)
                fail(QStringLiteral("LIKE 之后应为文本"));
            node->foldedPattern = lit.text.toCaseFolded();
        } else if (lit.type == Literal::Type::Null && node->op != Op::Eq && node->op != Op::Ne) {
            fail(QStringLiteral("NULL 只能用 = 或 <> 比较"));
        }
        return node;
    }

    // Maximum nesting of parentheses that parseFactor allows.
    static constexpr int kMaxDepth = 64;

    const QString &m_text;
    const RecordTable &m_table;
    std::vector<FilterToken> m_tokens;
    // Index of the next token in m_tokens.
    size_t m_next = 0;
    int m_depth = 0;
};

} // namespace

RecordFilter::~RecordFilter() = default;

// Column indexes come from this table; matches reads those same indexes from whichever table it is
// given.
std::shared_ptr<const RecordFilter> RecordFilter::parse(const QString &criteria, const RecordTable &table)
{
    FilterParser parser(criteria, table);
    std::shared_ptr<RecordFilter> filter(new RecordFilter);
    filter->m_root = parser.parse();
    return filter;
}

bool RecordFilter::matches(const RecordTable &table, qsizetype row) const
{
    return m_root->matches(table, row);
}

// Reads comma-separated items of the form "field [ASC|DESC]"; an empty item, e.g. from a trailing
// comma, raises, and keys follow the text's order, first key first.
std::vector<SortKey> parseSort(const QString &text, const RecordTable &table)
{
    std::vector<SortKey> keys;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        QString item = part.trimmed();
        if (item.isEmpty()) {
            raiseError(dataerr::InvalidArgument, datasource::Recordset,
                       QStringLiteral("排序条件无效：缺少字段名 (%1)").arg(text));
        }
        bool descending = false;
        const qsizetype blank = item.lastIndexOf(QLatin1Char(' '));
        const bool bracketed = item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']'));
        // The last space splits off a direction unless the whole item is bracketed: "[Due Date]
        // DESC" keeps "[Due Date]", while an unbracketed "Due Date" fails because "Date" is
        // neither ASC nor DESC.
        if (blank > 0 && !bracketed) {
            const QString word = item.mid(blank + 1);
            if (word.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                descending = true;
            else if (word.compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0)
                raiseError(dataerr::InvalidArgument, datasource::Recordset,
                           QStringLiteral("排序条件无效：“%1”应为 ASC 或 DESC (%2)").arg(word, text));
            item = item.left(blank).trimmed();
        }
        // Brackets are stripped only after the direction is removed, so "[Due Date]" looks up the
        // name Due Date.
        if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']')))
            item = item.mid(1, item.size() - 2);
        // Unknown fields raise ItemNotFound, unlike the InvalidArgument used for malformed text.
        const int column = table.fieldIndex(item);
        if (column < 0) {
            raiseError(dataerr::ItemNotFound, datasource::Recordset,
                       QStringLiteral("排序条件无效：没有字段“%1” (%2)").arg(item, text));
        }
        keys.push_back({column, descending});
    }
    return keys;
}

} // namespace qv::platform::Internal
