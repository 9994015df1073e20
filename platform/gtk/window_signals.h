// GTK signal handlers that turn what happens to a widget into messages of its window's
// procedure.
#pragma once

#include "platform/gtk/native_window.h"

namespace pelmora::gtk {

void ConnectWindowSignals(NativeWindow& window);

}  // namespace pelmora::gtk
