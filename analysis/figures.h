// Figures as the analyses show them: a database value with Null or empty as 0, brought to two
// decimals in decimal arithmetic (half a hundredth goes away from zero: 1.005 gives 1.01, which
// binary floating point would turn into 1.00), and the "#,##0.00" text of a figure.
#pragma once

#include <QString>
#include <QVariant>

namespace qv::analysis {

// The value rounded to two decimals; Null, Empty and "" give 0. A text that is not a number raises
// a type mismatch (13).
double FigureValue(const QVariant &value);

// "#,##0.00": thousands separated by ",", two decimals, rounded as FigureValue rounds.
QString FormatFigure(double value);

} // namespace qv::analysis
