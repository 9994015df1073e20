// The edit box's own settings on its GtkEntry: length limit, password character, selection and
// the band its text is drawn in.
#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "platform/codec/text_codec.h"
#include "platform/gtk/native_window.h"

namespace pelmora::platform {

using gtk::Find;
using gtk::NativeWindow;

void SetEditLimit(WindowHandle edit, std::uint32_t maxLength) {
  NativeWindow* record = Find(edit);
  if (record == nullptr || record->windowClass != WindowClass::Edit) return;
  gint limit = maxLength > 65535 ? 65535 : static_cast<gint>(maxLength);
  gtk_entry_set_max_length(GTK_ENTRY(record->widget), limit);
}

void SetEditPasswordChar(WindowHandle edit, std::uint16_t character) {
  NativeWindow* record = Find(edit);
  if (record == nullptr || record->windowClass != WindowClass::Edit) return;
  // A code page 936 character: one byte, or a lead byte and a trail byte.
  std::string bytes;
  if (character > 0xFF) bytes.push_back(static_cast<char>(character >> 8));
  bytes.push_back(static_cast<char>(character & 0xFF));
  std::string utf8 = platform::Cp936ToUtf8(bytes);
  gunichar masking = utf8.empty() ? '*' : g_utf8_get_char_validated(utf8.c_str(), -1);
  if (character == 0) {
    gtk_entry_set_visibility(GTK_ENTRY(record->widget), TRUE);
    return;
  }
  gtk_entry_set_invisible_char(GTK_ENTRY(record->widget), masking);
  gtk_entry_set_visibility(GTK_ENTRY(record->widget), FALSE);
}

void SetEditSelection(WindowHandle edit, std::uint32_t start, std::uint32_t length) {
  NativeWindow* record = Find(edit);
  if (record == nullptr || record->windowClass != WindowClass::Edit) return;
  auto end = static_cast<std::uint64_t>(start) + length;
  auto clamp = [](std::uint64_t value) {
    return static_cast<gint>(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
  };
  gtk_editable_select_region(GTK_EDITABLE(record->widget), clamp(start), clamp(end));
}

// GtkEntry keeps its one line of text centred in any height; the band is kept so that a click
// above or below it is not taken as a click into the text.
void SetEditTextBand(WindowHandle edit, std::int32_t top, std::int32_t height) {
  NativeWindow* record = Find(edit);
  if (record == nullptr || record->windowClass != WindowClass::Edit) return;
  record->editTextBand = std::make_pair(top, height);
}

}  // namespace pelmora::platform
