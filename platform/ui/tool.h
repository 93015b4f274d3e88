// One command of the console's menu and toolbar control: a menu entry or toolbar button with its
// name (several tools may share one), numeric identifier, caption, check mark, numeric tag,
// parameter text, picture and the layout codes that the toolbar merge reads and writes.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QVariant>

namespace qv::platform {

class Band;
class CommandBar;

class Tool : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int ID READ id WRITE setId)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Description READ description WRITE setDescription)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(qint32 Tag READ tag WRITE setTag)
    Q_PROPERTY(QString ParameterText READ parameterText WRITE setParameterText)
    // Reads as a QIcon; takes a QIcon, QPixmap, QImage, or a text as pictureSource takes it.
    Q_PROPERTY(QVariant Picture READ pictureVariant WRITE setPictureVariant)
    Q_PROPERTY(bool BeginGroup READ beginGroup WRITE setBeginGroup)
    Q_PROPERTY(QString Category READ category WRITE setCategory)
    // Name of the band this tool opens (a menu title opening its menu); empty for a command.
    Q_PROPERTY(QString SubBand READ subBand WRITE setSubBand)
    Q_PROPERTY(QKeySequence Shortcut READ shortcut WRITE setShortcut)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    // Tool type: 0 button (a command), 1 label (text only), 2 separator.
    Q_PROPERTY(int Kind READ kind WRITE setKind)
    // Place in the band for a merge: 3 or 1 lead the band, 4 or 2 close it, 0 anywhere.
    Q_PROPERTY(int PositionCode READ positionCode WRITE setPositionCode)
    Q_PROPERTY(int LayoutCode READ layoutCode WRITE setLayoutCode)
    // How a toolbar shows the tool: with the bit 16 only its picture (the caption when it has
    // none); otherwise picture and caption, the caption under the picture with the bit 32.
    // 34 shows captions, 16 hides them. Menus always show captions.
    Q_PROPERTY(int DisplayStyle READ displayStyle WRITE setDisplayStyle)

public:
    enum Kinds { Button = 0, Label = 1, Separator = 2 };
    enum DisplayStyles { PictureOnly = 16, CaptionUnder = 32 };

    explicit Tool(QObject *parent = nullptr);
    Tool(const QString &name, int id, const QString &caption = {}, QObject *parent = nullptr);

    // A copy with every property, belonging to nothing.
    Q_INVOKABLE qv::platform::Tool *clone() const;

    // The band holding the tool (null for a pool tool or a free one) and its bar.
    Band *band() const;
    CommandBar *bar() const;

    QString name() const { return m_name; }
    void setName(const QString &name);
    int id() const { return m_id; }
    void setId(int id);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    qint32 tag() const { return m_tag; }
    void setTag(qint32 tag);
    QString parameterText() const { return m_parameterText; }
    void setParameterText(const QString &text);
    QIcon picture() const;
    void setPicture(const QIcon &picture);
    QVariant pictureVariant() const { return QVariant::fromValue(picture()); }
    // ComError 13 for a value that is no picture.
    void setPictureVariant(const QVariant &picture);
    // Where the picture was read from: a file or resource path, or a "data:image/png;base64,"
    // text; empty for a picture set in code. Setting it loads the picture when it is needed.
    QString pictureSource() const { return m_pictureSource; }
    void setPictureSource(const QString &source);
    bool hasPicture() const { return !m_pictureSource.isEmpty() || !m_picture.isNull(); }
    bool beginGroup() const { return m_beginGroup; }
    void setBeginGroup(bool begin);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString subBand() const { return m_subBand; }
    void setSubBand(const QString &band);
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence &shortcut);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    int kind() const { return m_kind; }
    void setKind(int kind);
    int positionCode() const { return m_positionCode; }
    void setPositionCode(int code);
    int layoutCode() const { return m_layoutCode; }
    void setLayoutCode(int code);
    int displayStyle() const { return m_displayStyle; }
    void setDisplayStyle(int style);

    // The picture with every pixel of the mask colour made transparent (a picture drawn on the
    // bar's background colour shown on any background).
    static QIcon maskedPicture(const QIcon &picture, const QColor &maskColor);

signals:
    // Any property changed.
    void changed();

private:
    void touch();

    QString m_name;
    int m_id = 0;
    QString m_caption;
    QString m_description;
    bool m_checked = false;
    qint32 m_tag = 0;
    QString m_parameterText;
    mutable QIcon m_picture;
    QString m_pictureSource;
    bool m_beginGroup = false;
    QString m_category;
    QString m_subBand;
    QKeySequence m_shortcut;
    bool m_enabled = true;
    bool m_visible = true;
    int m_kind = Button;
    int m_positionCode = 0;
    int m_layoutCode = 0;
    int m_displayStyle = 0;
};

} // namespace qv::platform
