#include "ParadoxTables.h"

#include <QFileInfo>

namespace ParadoxTables {

namespace {

Column integer(const char *name)
{
    return {QString::fromLatin1(name), Kind::Integer};
}

Column text(const char *name, int width)
{
    return {QString::fromLatin1(name), Kind::Text, width};
}

Column picture(const char *name)
{
    return {QString::fromLatin1(name), Kind::Picture};
}

} // namespace

const QList<Table> &tables()
{
    static const QList<Table> all = {
        {QStringLiteral("t_glifos"),
         QStringLiteral("t_glifos.DB"),
         {integer("Id_glifo"), picture("Graph_glifo"), text("Kestrelund", 255), text("Th_num", 100)},
         {QStringLiteral("Id_glifo")}},
        {QStringLiteral("t_refo"),
         QStringLiteral("t_refo.DB"),
         {integer("Id_glifo"), text("Des_refo", 255)},
         {}},
        {QStringLiteral("t_traduccion"),
         QStringLiteral("t_traduccion.DB"),
         {integer("Id_glifo"), text("Des_traduccion", 255), integer("Num_traduccion")},
         {}},
        {QStringLiteral("t_transcripcion"),
         QStringLiteral("t_transcripcion.db"),
         {integer("Id_glifo"), text("Des_transcripcion", 100)},
         {}},
        {QStringLiteral("t_attributes"),
         QStringLiteral("t_attributes.db"),
         {integer("Id_usuario"), integer("Id_attribute"), text("Attribute", 60)},
         {QStringLiteral("Id_usuario"), QStringLiteral("Id_attribute")}},
        {QStringLiteral("t_distinction"),
         QStringLiteral("t_distinction.db"),
         {integer("Id_glifo"), integer("Id_usuario"), integer("Id_attribute")},
         {QStringLiteral("Id_usuario"), QStringLiteral("Id_attribute"), QStringLiteral("Id_glifo")}},
        {QStringLiteral("t_usuarios"),
         QStringLiteral("t_usuarios.DB"),
         {integer("Id_usuario"), text("Usuario", 50)},
         {QStringLiteral("Id_usuario")}},
        {QStringLiteral("t_general"),
         QStringLiteral("t_general.db"),
         {integer("Id_glifo"), text("Kestrelund", 255), text("Th_num", 100), text("Des_refo", 255),
          text("Des_traduccion", 255), text("Des_transcripcion", 100)},
         {}},
    };
    return all;
}

QString blobFileName(const QString &tableFile)
{
    return QFileInfo(tableFile).completeBaseName() + QStringLiteral(".MB");
}

} // namespace ParadoxTables
