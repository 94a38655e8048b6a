#pragma once

#include "Dialogs.h"

#include <functional>

// The text of the exception being handled, as the error box shows it, in the language of the moment; call
// it inside a catch block.
QString caughtErrorText();

// What a read in the background failed with, worded as the error box words it.
QString failureText(const class BackgroundRead &read);

// Shows the exception being handled in the application's error box; call it inside a catch block.
void showCaughtError();

// The same, once the event loop is free again: for code that must not open a box where it runs (a model
// read while its view paints, a view following a move). A text already waiting is not queued twice.
void showCaughtErrorLater();

// Runs a handler; an error that ends it is shown in the application's error box and the program goes on.
// Returns whether the handler ran to its end.
bool runGuarded(const std::function<void()> &handler);

// A slot that runs the handler guarded, for connecting controls' signals.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler](auto &&...) { runGuarded(handler); };
}
