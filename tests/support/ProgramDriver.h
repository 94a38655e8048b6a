#pragma once

#include "MainWindowFixture.h"
#include "Message.h"
#include "RadioGroup.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

// The started program as a test drives and reads it through its main window: the boxes shown, the
// feature set picked, the language, the glyph list. What the start sequence showed is forgotten.
class ProgramDriver : public MainWindowFixture
{
public:
    enum class StartBoxes { Forgotten, Kept };
    explicit ProgramDriver(const QString &folder, StartBoxes start = StartBoxes::Forgotten)
        : MainWindowFixture(folder), w(window())
    {
        if (start == StartBoxes::Forgotten)
            dialogs.clear();
    }

    // The texts of the boxes shown since the last clear, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const ScriptedDialogs::Shown &box : dialogs.shown())
            t.append(box.text);
        return t;
    }
    QStringList captions() const
    {
        QStringList t;
        for (const ScriptedDialogs::Shown &box : dialogs.shown())
            t.append(box.caption);
        return t;
    }
    // Each box as "caption|text".
    QStringList boxes() const
    {
        QStringList t;
        for (const ScriptedDialogs::Shown &box : dialogs.shown())
            t.append(box.caption + QLatin1Char('|') + box.text);
        return t;
    }

    // Picks a feature set from CB1's list, as the user does; false when CB1 does not list it.
    [[nodiscard]] bool pick(const QString &name)
    {
        const int index = w.CB1->findText(name);
        if (index < 0)
            return false;
        w.CB1->setCurrentIndex(index);
        emit w.CB1->textActivated(name);
        return true;
    }

    // The user's click on the language; a click on the language already chosen runs nothing.
    void setLanguage(Language language) { w.RG_LANGUAGE->item(int(language))->click(); }

    // Id_glifo of the glyph list's current row.
    int glyph() { return dm().QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger(); }

    // The Thompson numbers of the glyph list, in its order; the list is left on the row it was on.
    QStringList listed()
    {
        QStringList numbers;
        Query &list = dm().QueryDM;
        const int row = list.recNo();
        list.first();
        while (!list.eof()) {
            numbers.append(list.fieldByName(QStringLiteral("Th_num")).asString());
            list.next();
        }
        list.first();
        for (int i = 1; i < row; ++i)
            list.next();
        return numbers;
    }

    // Checks, by keyboard, the item in the row of a check list box.
    static void checkRow(QListWidget *list, int row)
    {
        list->setFocus();
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Checks, by keyboard, the first unchecked item with the text.
    static void checkNext(QListWidget *list, const QString &text)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == text && list->item(i)->checkState() == Qt::Unchecked) {
                checkRow(list, i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no unchecked item %1").arg(text)));
    }

    TFR_principal &w;
};
