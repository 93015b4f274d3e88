// A one-line link label that, where its parent cuts it off (the report column of a narrow window),
// ends its text with "…" at the parent's edge instead of showing a name cut in the middle of a
// character. The text itself, and so every caller that reads it, stays whole.
#pragma once

#include <QLabel>

namespace qv::homepage {

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as drawn: whole where it fits the part of the label its parent shows, else cut
    // with "…" to that width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int visibleWidth() const;
};

} // namespace qv::homepage
