#pragma once

#include "Dm.h"
#include "FeatureRow.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The features of one set while they are edited: added at the end, renamed, moved and removed in memory,
// handed to the data module as one edit. Numbers of stored features never change; an added feature has
// none until it is stored.
class FeatureSetEditor
{
public:
    // Why a text cannot be a feature's.
    enum class Refusal { None, Empty, TooLong, Duplicate, NoSuchRow };

    struct Feature
    {
        std::optional<qint32> number; // none for one added in this edit
        QString text;
        QString storedText; // the text as stored; empty for one added
    };

    explicit FeatureSetEditor(const QList<FeatureRow> &stored = {});

    const QList<Feature> &features() const { return m_features; }
    // Stored features the edit removes, in the order they were removed.
    const QList<Feature> &removed() const { return m_removed; }

    // Whether the text may be the text of the feature in row (-1 for a feature to add): not empty, at most
    // as long as the field, and no other feature of the set with the same text, letter case counting (a
    // glyph's features are stored by their texts, and of two equal ones only the first is reachable).
    Refusal check(const QString &text, int row = -1) const;
    Refusal add(const QString &text);
    // The feature keeps its number, so its marks stay with it. Its own text again is no change.
    Refusal rename(int row, const QString &text);
    // Moves the feature one place; false at the end it moves towards.
    bool moveUp(int row);
    bool moveDown(int row);
    // A feature added in this edit goes without a trace; a stored one is removed with its marks.
    bool remove(int row);

    // Whether the edit would change what is stored.
    bool changed() const;
    // What the data module stores.
    FeatureSetEdit edit() const;

private:
    bool validRow(int row) const { return row >= 0 && row < m_features.size(); }

    QList<Feature> m_features;
    QList<Feature> m_removed;
    QList<qint32> m_storedOrder;
};
