#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A select whose picture columns were replaced by the rowid of the row they come from, so that
// ordering and fetching rows never moves picture bytes; the bytes are read when shown.
struct PictureColumnPlan
{
    QString sql;
    struct Source
    {
        QString table;
        QString column;
    };
    // Result name (lower case) -> where the bytes are. Names not here carry their bytes.
    QHash<QString, Source> sources;
};

// columnsOf returns the columns of a base table, empty for anything else. A select that this cannot
// read with certainty (compound selects, expressions, sub-selects, ambiguous names) is left unchanged.
PictureColumnPlan planPictureColumns(const QString &sql, const QStringList &pictureFields,
                                     const std::function<QStringList(const QString &table)> &columnsOf);
