// The report settings dialog: which common reports and owner's reports the home page lists.
#pragma once

#include <QDialog>

namespace qv::homepage {

class frmReportSet : public QDialog
{
    Q_OBJECT
public:
    explicit frmReportSet(QWidget *parent = nullptr);

    // The user saved (or reset) the choice.
    bool HasSaved() const { return m_bSaved; }

private:
    bool m_bSaved = false;
};

} // namespace qv::homepage
