#pragma once

#include "FeatureRow.h"
#include "Identification.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class BackgroundRead;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDM1;

// What a feature set cannot do: glyphs whose marks are identical (no identification by the set can tell
// them apart), features no glyph shows, features every marked glyph shows, glyphs with nothing marked.
struct SetCheck
{
    struct Group
    {
        QList<qint32> glyphs;   // two or more, in the order given
        QList<qint32> features; // the features they all show, in stored order
    };
    // In the order of their first glyph; features of one text count as one, as an identification sees them.
    QList<Group> identical;
    QList<qint32> neverShown;
    QList<qint32> alwaysShown; // by every glyph that shows any feature, when two or more do
    QList<qint32> unmarked;    // in the order given

    // Works it out from the set's features, every glyph in the order to report them in, and the marks.
    // Glyphs are grouped by the features they show, with a hash: no pair is compared with another.
    static SetCheck of(const QList<FeatureRow> &features, const QList<qint32> &glyphs,
                       const QList<Occurrence> &marks);

    // As CSV records, a header first: finding, glyphs (Thompson numbers, blank-separated), features
    // ("; "-separated).
    QList<QStringList> records(const QList<FeatureRow> &features, const QHash<qint32, QString> &thNum) const;
    // As a report to read, in the language given.
    QString report(const QString &setName, const QList<FeatureRow> &features,
                   const QHash<qint32, QString> &thNum, Language language) const;
};

// The check of one feature set, worked out in the background on a connection of its own, shown as a
// report that can be copied and saved as CSV.
class SetCheckWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SetCheckWindow(QWidget *parent = nullptr);
    ~SetCheckWindow() override;

    // Starts the check of the set and shows the window modally until the user closes it.
    void check(TDM1 &dm, qint32 featureSet, const QString &setName);

    // Whether the check is done; for tests.
    bool done() const { return m_done; }
    const SetCheck &result() const { return m_result; }
    QPlainTextEdit *reportBox() const { return m_report; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *copyButton() const { return m_copy; }

signals:
    void checked();

private:
    struct Job;
    void arrived(int outcome);
    void save();
    void showTexts();

    QLabel *m_note;
    QProgressBar *m_progress;
    QPlainTextEdit *m_report;
    QPushButton *m_save;
    QPushButton *m_copy;
    QPushButton *m_close;
    TDM1 *m_dm = nullptr;
    QString m_setName;
    std::shared_ptr<Job> m_job;
    std::unique_ptr<BackgroundRead> m_read;
    SetCheck m_result;
    bool m_done = false;
    bool m_finished = false; // done or failed: no bar then
};
