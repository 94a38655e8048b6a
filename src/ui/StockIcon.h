#pragma once

#include <QIcon>
#include <QStyle>

// The application style's stock icon of kind, read from its files once per program however many buttons
// carry it.
QIcon stockIcon(QStyle::StandardPixmap kind);
