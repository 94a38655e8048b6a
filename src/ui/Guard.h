#pragma once

#include "Dialogs.h"

#include <functional>

// Shows the exception being handled in the application's error box; call it inside a catch block.
void showCaughtError();

// Runs a handler; an error that ends it is shown in the application's error box and the program goes on.
// Returns whether the handler ran to its end.
bool runGuarded(const std::function<void()> &handler);

// A slot that runs the handler guarded, for connecting controls' signals.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler](auto &&...) { runGuarded(handler); };
}
