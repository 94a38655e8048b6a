#pragma once

#include <QObject>
#include <QString>

class DataLink;
class GlyphComparisonWindow;
class PictureView;
class PictureWindow;
class QAction;
class QLabel;
class QPushButton;
class SetCheckWindow;
class TFR_principal;
enum class Language;

// What the notice of a dictionary from elsewhere says of the triggers and views another program added to its
// file, in language; empty when there are none.
QString foreignObjectsText(int triggers, int views, const QString &file, Language language);

// What the main window offers beside its own commands: the status bar, the prompt of the feature set box,
// captions of the feature lists, the empty list's note, the quick search's tint, Enter on the grid, a closer
// look at a picture, the same height for the inner pages, two glyphs compared and a set checked.
class MainWindowAid : public QObject
{
    Q_OBJECT
public:
    // What the glyph list shows.
    enum class ListKind { Whole, Filtered, Identified };

    explicit MainWindowAid(TFR_principal &window);
    ~MainWindowAid() override;

    // The texts in the language chosen.
    void showLanguage(Language language);
    // The glyph list was rebuilt; the filter's text for a filtered list.
    void listShows(ListKind kind, const QString &filter = QString());
    // The quick search found a row for its text, or not.
    void quickSearchFound(bool found);
    // Save found no feature set by the box's text: the box is where to choose one.
    void promptForSet();
    // Whether the dictionary's file can be written, as far as the file system says, and whether it was found
    // damaged, which leaves it read-only for the rest of the run.
    bool readOnly() const { return m_readOnly; }
    bool damaged() const { return m_damaged; }
    // Looked at again, when the dictionary is opened and when it is found damaged.
    void checkWritable();
    // Once, as the dictionary is shown: the triggers and views another program added to its file, which are
    // never run.
    void tellForeignObjects();
    // The check of the file found damage: the message, and the dictionary is read-only from now on.
    void tellDamage(const QString &finding);

    QLabel *statusText() const { return m_status; }
    QLabel *emptyNote() const { return m_empty; }
    PictureWindow *pictureWindow() const { return m_pictureWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatus();
    void showEmptyNote();
    void showPrompt();
    void compareMarkedGlyphs();
    void checkFeatureSet();
    void lookCloser(const PictureView &picture, const QString &title);

    TFR_principal &m_window;
    QLabel *m_status;
    QLabel *m_empty;
    QLabel *m_setCaption;
    QLabel *m_glyphCaption;
    QPushButton *m_compareButton;
    QPushButton *m_checkSetButton;
    QAction *m_compareAction;
    GlyphComparisonWindow *m_comparison;
    SetCheckWindow *m_setCheck;
    PictureWindow *m_pictureWindow;
    DataLink *m_listLink;
    ListKind m_kind = ListKind::Whole;
    QString m_filter;
    bool m_readOnly = false;
    bool m_damaged = false;
    bool m_quickSearchMissed = false;
};
