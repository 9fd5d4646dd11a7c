/*
 * Compiles a formula text into a flat list of nodes and evaluates it against an array of numbers.
 * Expr::parse runs an ExprParser, which has one method per level of precedence, from parseOr down
 * to parsePrimary; each returns the index of the node that stands for what it read. Names are
 * resolved to slots while parsing, so evalNode only follows indices and reads vars[slot]. The
 * array given for evaluation must therefore be laid out by the same symbols the text was parsed
 * with.
 */
#include "Expr.h"

#include <cmath>

namespace ance::bookgen {

// Recursive-descent parser producing the node list of an Expr (children before parents).
class ExprParser {
public:
    ExprParser(const QString& text, const QHash<QString, int>& symbols, Expr& out)
        : m_text(text), m_slots(symbols), m_out(out) {}

    void run()
    {
        // parseOr stops at the first thing it cannot continue with, so leftover text means a
        // malformed formula: "a b" is refused at "b".
        parseOr();
        skipSpace();
        if (m_pos < m_text.size())
            throw BookError(QStringLiteral("表达式“%1”在“%2”处无法识别").arg(m_text, m_text.mid(m_pos)));
    }

private:
    using Op = Expr::Op;

    // Returns the new node's index. Operands are indices, not pointers, because the vector may
    // move its nodes as it grows; -1 marks an operand the operation does not have.
    int add(Op op, int a = -1, int b = -1, int c = -1, double value = 0.0, int slot = 0)
    {
        Expr::Node n;
        n.op = op;
        n.a = a;
        n.b = b;
        n.c = c;
        n.value = value;
        n.slot = slot;
        m_out.m_nodes.push_back(n);
        return int(m_out.m_nodes.size()) - 1;
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Moves past the token only on a match, so callers can try one token after another. Leading
    // spaces are skipped either way.
    bool accept(const char* token)
    {
        skipSpace();
        const QString t = QString::fromLatin1(token);
        if (!m_text.mid(m_pos).startsWith(t))
            return false;
        // "<" must not swallow the first half of "<=", and so on.
        if (t.size() == 1 && (t == u"<" || t == u">" || t == u"!") && m_text.mid(m_pos + 1).startsWith(u'='))
            return false;
        m_pos += int(t.size());
        return true;
    }
    void expect(const char* token)
    {
        if (!accept(token))
            throw BookError(QStringLiteral("表达式“%1”缺少“%2”").arg(m_text, QString::fromLatin1(token)));
    }

    int parseOr()
    {
        // The right operand is parsed as an argument of add, so its nodes are in the list before
        // the parent is appended. The other binary levels work the same way.
        int left = parseAnd();
        while (accept("||"))
            left = add(Op::Or, left, parseAnd());
        return left;
    }
    int parseAnd()
    {
        int left = parseCompare();
        while (accept("&&"))
            left = add(Op::And, left, parseCompare());
        return left;
    }
    int parseCompare()
    {
        // Takes at most one comparison. In "a < b < c" the second "<" is left over and ends in an
        // error rather than comparing a truth value with c.
        const int left = parseSum();
        static const struct { const char* token; Op op; } ops[] = {
            {"<=", Op::Le}, {">=", Op::Ge}, {"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}};
        for (const auto& o : ops)
            if (accept(o.token))
                return add(o.op, left, parseSum());
        return left;
    }
    int parseSum()
    {
        // Folding into `left` groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3 = 3.
        int left = parseProduct();
        for (;;) {
            if (accept("+"))
                left = add(Op::Add, left, parseProduct());
            else if (accept("-"))
                left = add(Op::Sub, left, parseProduct());
            else
                return left;
        }
    }
    int parseProduct()
    {
        // Also groups from the left, so 6 / 3 * 2 is 4.
        int left = parseUnary();
        for (;;) {
            if (accept("*"))
                left = add(Op::Mul, left, parseUnary());
            else if (accept("/"))
                left = add(Op::Div, left, parseUnary());
            else if (accept("%"))
                left = add(Op::Mod, left, parseUnary());
            else
                return left;
        }
    }
    int parseUnary()
    {
        // Calling itself allows stacked signs such as "--a" and a sign after an operator, as in "2
        // * -3". A sign binds tighter than "*" and than comparisons, so "!a == b" means (!a) == b.
        if (accept("-"))
            return add(Op::Neg, parseUnary());
        if (accept("!"))
            return add(Op::Not, parseUnary());
        return parsePrimary();
    }
    int parsePrimary()
    {
        skipSpace();
        if (accept("(")) {
            const int inner = parseOr();
            expect(")");
            return inner;
        }
        const int start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.')) {
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            bool ok = false;
            const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                throw BookError(QStringLiteral("表达式“%1”中的数字“%2”无效").arg(m_text, m_text.mid(start, m_pos - start)));
            return add(Op::Num, -1, -1, -1, value);
        }
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        // No name here means an operand is missing, as at the end of "a +".
        if (name.isEmpty())
            throw BookError(QStringLiteral("表达式“%1”不完整").arg(m_text));
        // These words are tested before the symbols, so a variable with one of these names could
        // not be reached.
        if (name == u"if" || name == u"min" || name == u"max") {
            expect("(");
            const int a = parseOr();
            expect(",");
            const int b = parseOr();
            int c = -1;
            if (name == u"if") {
                expect(",");
                c = parseOr();
            }
            expect(")");
            return add(name == u"if" ? Op::If : name == u"min" ? Op::Min : Op::Max, a, b, c);
        }
        // An unknown name fails here, at parse time, not when a value is first computed.
        const auto slot = m_slots.constFind(name);
        if (slot == m_slots.constEnd())
            throw BookError(QStringLiteral("表达式“%1”中的名称“%2”未定义").arg(m_text, name));
        return add(Op::Var, -1, -1, -1, 0.0, *slot);
    }

    const QString& m_text;
    const QHash<QString, int>& m_slots;
    Expr& m_out;
    int m_pos = 0;
};

Expr Expr::parse(const QString& text, const QHash<QString, int>& symbols)
{
    // Blank text gives an Expr with no nodes instead of an error. Otherwise the parser reads
    // e.m_text by reference while appending to e's nodes, so the text must not change during the
    // run.
    Expr e;
    e.m_text = text.trimmed();
    if (e.m_text.isEmpty())
        return e;
    ExprParser(e.m_text, symbols, e).run();
    return e;
}

double Expr::evalNode(int index, const double* vars) const
{
    const Node& n = m_nodes[size_t(index)];
    switch (n.op) {
    case Op::Num: return n.value;
    // The slot is used without a range check, so `vars` must be long enough for the highest slot
    // in the symbols.
    case Op::Var: return vars[n.slot];
    case Op::Neg: return -evalNode(n.a, vars);
    case Op::Not: return evalNode(n.a, vars) == 0.0 ? 1.0 : 0.0;
    case Op::Add: return evalNode(n.a, vars) + evalNode(n.b, vars);
    case Op::Sub: return evalNode(n.a, vars) - evalNode(n.b, vars);
    case Op::Mul: return evalNode(n.a, vars) * evalNode(n.b, vars);
    case Op::Div: return evalNode(n.a, vars) / evalNode(n.b, vars);
    // fmod works on fractions too and takes the sign of the left side: -7 % 3 gives -1.
    case Op::Mod: return std::fmod(evalNode(n.a, vars), evalNode(n.b, vars));
    case Op::Lt: return evalNode(n.a, vars) < evalNode(n.b, vars) ? 1.0 : 0.0;
    case Op::Le: return evalNode(n.a, vars) <= evalNode(n.b, vars) ? 1.0 : 0.0;
    case Op::Gt: return evalNode(n.a, vars) > evalNode(n.b, vars) ? 1.0 : 0.0;
    case Op::Ge: return evalNode(n.a, vars) >= evalNode(n.b, vars) ? 1.0 : 0.0;
    // Compares doubles exactly, so computed fractions may differ in their last bits: 0.1 + 0.2 ==
    // 0.3 gives 0.
    case Op::Eq: return evalNode(n.a, vars) == evalNode(n.b, vars) ? 1.0 : 0.0;
    case Op::Ne: return evalNode(n.a, vars) != evalNode(n.b, vars) ? 1.0 : 0.0;
    case Op::And: return (evalNode(n.a, vars) != 0.0 && evalNode(n.b, vars) != 0.0) ? 1.0 : 0.0;
    case Op::Or: return (evalNode(n.a, vars) != 0.0 || evalNode(n.b, vars) != 0.0) ? 1.0 : 0.0;
    // Only the chosen branch is evaluated, so if(b != 0, a / b, 0) does not divide when b is 0.
    // Min and Max evaluate both sides.
    case Op::If: return evalNode(n.a, vars) != 0.0 ? evalNode(n.b, vars) : evalNode(n.c, vars);
    case Op::Min: return std::min(evalNode(n.a, vars), evalNode(n.b, vars));
    case Op::Max: return std::max(evalNode(n.a, vars), evalNode(n.b, vars));
    }
    return 0.0;
}

} // namespace ance::bookgen
