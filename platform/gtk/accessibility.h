// What a screen reader learns of a window's controls.
#pragma once

#include "platform/gtk/native_window.h"

namespace pelmora::gtk {

// Labels are drawing areas painted by the run time's canvas, so GTK knows neither their role
// nor their text: each is stated as a label with its text. An edit box is named by the label
// next to it among its siblings (with widgets, in the stacking order): the one before it, else
// the one after it; the two are tied by the labelled-by / label-for relations. Screen readers
// on Windows take the static text preceding a control in the window's order; the program's
// window stacks "网址" just before the address box but "刷新间隔" just after the interval box
// (its buttons come before it), so the label after is taken when the one before is no label.
// Called for a window when it is shown and again when a label's text changes; buttons keep
// the names GTK gives them.
void StateAccessibleLabels(NativeWindow& window);

}  // namespace pelmora::gtk
