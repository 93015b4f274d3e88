// The favourites editor: for one user and one kind at a time (documents, journals, reports), the
// suite's functions on the left and the user's favourites on the right, in menu order. OK writes
// the changes to t_UserMenuStore in one transaction; Cancel leaves the table as it was.
#pragma once

#include <QDialog>
#include <QList>
#include <array>

class QComboBox;
class QListWidget;
class QPushButton;

namespace qv::platform {
class Connection;
}

namespace qv::suite {

class FavouritesDialog : public QDialog
{
    Q_OBJECT
public:
    // Reads the function list and the user's favourites; ComError when they cannot be read.
    FavouritesDialog(platform::Connection &connection, qint64 userId, const QString &acctName,
                     QWidget *parent = nullptr);

    // Whether OK wrote a change.
    bool saved() const { return m_saved; }

public Q_SLOTS:
    // Saves when something changed, then closes; a failed save is shown and keeps the dialog open.
    void accept() override;

private:
    struct Function
    {
        int id = 0;
        QString name;
        QString launchText;   // FUNCID;ProgID;SubSystemID;OTHERPARAM;FuncName;True/False
    };
    struct Favourite
    {
        qint64 innerId = 0;   // 0 until saved
        int funcId = 0;
        QString caption;
        QString launchText;
        bool operator==(const Favourite &) const = default;
    };
    static constexpr int kKinds = 3;   // 1 documents, 2 journals, 3 reports

    void load();
    void buildUi();
    int kindIndex() const;
    void showKind();
    void showFavourites(int select);
    void updateButtons();
    void addSelected();
    void removeSelected();
    void moveSelected(int delta);
    bool changed() const;
    void save();

    platform::Connection &m_connection;
    qint64 m_userId;
    std::array<QList<Function>, kKinds> m_functions;
    std::array<QList<Favourite>, kKinds> m_favourites;
    std::array<QList<Favourite>, kKinds> m_original;
    bool m_saved = false;

    QComboBox *m_kind = nullptr;
    QListWidget *m_functionList = nullptr;
    QListWidget *m_favouriteList = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};

} // namespace qv::suite
