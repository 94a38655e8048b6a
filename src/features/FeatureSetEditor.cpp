/*
 * Holds a set's features in memory while they are edited and turns the result into one edit to
 * store. Texts pass check before add or rename takes them in; moves and removals only need a valid
 * row. The stored order, the stored texts and the list of removed features are what changed
 * compares against.
 */
#include "FeatureSetEditor.h"

#include "FeatureLines.h"

FeatureSetEditor::FeatureSetEditor(const QList<FeatureRow> &stored)
{
    for (const FeatureRow &feature : stored) {
        // Text and stored text start equal, so a feature renamed and then renamed back counts as
        // unchanged.
        m_features.append({feature.number, feature.text, feature.text});
        m_storedOrder.append(feature.number);
    }
}

FeatureSetEditor::Refusal FeatureSetEditor::check(const QString &text, int row) const
{
    if (row != -1 && !validRow(row))
        return Refusal::NoSuchRow;
    if (text.isEmpty())
        return Refusal::Empty;
    // The size is in UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() > FeatureTextWidth)
        return Refusal::TooLong;
    for (int i = 0; i < m_features.size(); ++i) {
        if (i != row && m_features.at(i).text == text)
            return Refusal::Duplicate;
    }
    return Refusal::None;
}

FeatureSetEditor::Refusal FeatureSetEditor::add(const QString &text)
{
    const Refusal refusal = check(text);
    if (refusal == Refusal::None)
        m_features.append({std::nullopt, text, QString()});
    return refusal;
}

FeatureSetEditor::Refusal FeatureSetEditor::rename(int row, const QString &text)
{
    if (!validRow(row))
        return Refusal::NoSuchRow;
    // Comes before check, so a stored text that breaks today's rules can still be confirmed as it
    // is.
    if (m_features.at(row).text == text)
        return Refusal::None;
    const Refusal refusal = check(text, row);
    if (refusal == Refusal::None)
        m_features[row].text = text;
    return refusal;
}

bool FeatureSetEditor::moveUp(int row)
{
    if (!validRow(row) || row == 0)
        return false;
    m_features.swapItemsAt(row, row - 1);
    return true;
}

bool FeatureSetEditor::moveDown(int row)
{
    if (!validRow(row) || row == m_features.size() - 1)
        return false;
    m_features.swapItemsAt(row, row + 1);
    return true;
}

bool FeatureSetEditor::remove(int row)
{
    if (!validRow(row))
        return false;
    const Feature feature = m_features.takeAt(row);
    if (feature.number)
        m_removed.append(feature);
    return true;
}

bool FeatureSetEditor::changed() const
{
    // Removing one stored feature and adding another leaves the size equal; the removed list
    // catches that.
    if (!m_removed.isEmpty() || m_features.size() != m_storedOrder.size())
        return true;
    for (int i = 0; i < m_features.size(); ++i) {
        const Feature &feature = m_features.at(i);
        if (feature.number != m_storedOrder.at(i) || feature.text != feature.storedText)
            return true;
    }
    return false;
}

FeatureSetEdit FeatureSetEditor::edit() const
{
    FeatureSetEdit edit;
    for (const Feature &feature : m_features)
        edit.features.append({feature.number, feature.text});
    // Dereferencing needs no test: remove puts only features with a number in this list.
    for (const Feature &feature : m_removed)
        edit.removed.append(*feature.number);
    return edit;
}
