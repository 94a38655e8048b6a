#pragma once

class QListWidget;

// A click on a checkable item's text toggles it, as a click on its box does; the box itself and the
// space bar keep toggling as the list always did.
void toggleOnTextClick(QListWidget *list);
