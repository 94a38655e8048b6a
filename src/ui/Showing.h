#pragma once

#include <QShowEvent>

// Whether a show event is a new showing of a window, the one its show handler follows: a window restored
// by the window system shows again without being shown anew.
inline bool isNewShowing(const QShowEvent *event)
{
    return !event->spontaneous();
}
