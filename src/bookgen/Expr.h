// A small arithmetic language for the benefit definitions of the product catalogue.
//
// Numbers, named variables, + - * / % (remainder), comparisons (< <= > >= == !=), && || !,
// parentheses and the functions if(c, a, b), min(a, b), max(a, b). Comparisons give 1 or 0.
// Names are resolved to variable symbols when the text is parsed, so a misspelt name is an
// error in the catalogue, not a silent zero at pricing time.
#pragma once

#include "BookError.h"

#include <QHash>
#include <QString>

#include <vector>

namespace ance::bookgen {

class Expr {
public:
    Expr() = default;
    // Parses `text`; `symbols` maps every known name to its slot. Throws BookError (without
    // a file position; the caller adds it).
    static Expr parse(const QString& text, const QHash<QString, int>& symbols);

    bool isEmpty() const { return m_nodes.empty(); }
    // Value for the variables `vars` (indexed by slot); an empty expression gives `fallback`.
    double eval(const double* vars, double fallback = 0.0) const
    {
        return m_nodes.empty() ? fallback : evalNode(int(m_nodes.size()) - 1, vars);
    }
    const QString& text() const { return m_text; }

private:
    enum class Op { Num, Var, Neg, Not, Add, Sub, Mul, Div, Mod, Lt, Le, Gt, Ge, Eq, Ne, And, Or, If, Min, Max };
    struct Node {
        Op op = Op::Num;
        double value = 0.0;
        int slot = 0;
        int a = -1, b = -1, c = -1;
    };
    double evalNode(int index, const double* vars) const;
    friend class ExprParser;

    std::vector<Node> m_nodes;
    QString m_text;
};

} // namespace ance::bookgen
