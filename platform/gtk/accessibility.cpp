// Labels and the edit boxes they name, for screen readers (see accessibility.h).
#include "platform/gtk/accessibility.h"

#include <atk/atk.h>

#include <string>
#include <vector>

#include "platform/codec/text_codec.h"

namespace pelmora::gtk {
namespace {

using platform::WindowClass;

void StateLabel(NativeWindow& label) {
  AtkObject* accessible = gtk_widget_get_accessible(label.widget);
  atk_object_set_role(accessible, ATK_ROLE_LABEL);
  atk_object_set_name(accessible, platform::Cp936ToUtf8(label.text).c_str());
}

void TieLabelToEdit(NativeWindow& label, NativeWindow& edit) {
  AtkObject* labelAccessible = gtk_widget_get_accessible(label.widget);
  AtkObject* editAccessible = gtk_widget_get_accessible(edit.widget);
  atk_object_set_name(editAccessible, platform::Cp936ToUtf8(label.text).c_str());
  // Stated again on every call: removed first, so a relation is never held twice.
  atk_object_remove_relationship(editAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
  atk_object_remove_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, editAccessible);
  atk_object_add_relationship(editAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
  atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, editAccessible);
}

}  // namespace

void StateAccessibleLabels(NativeWindow& window) {
  std::vector<NativeWindow*> siblings;  // those with widgets, in the stacking order
  for (WindowHandle handle : window.children) {
    NativeWindow* child = Find(handle);
    if (child != nullptr && child->widget != nullptr) siblings.push_back(child);
  }
  auto isLabel = [&](std::size_t at) {
    return at < siblings.size() && siblings[at]->windowClass == WindowClass::Label;
  };
  for (std::size_t at = 0; at < siblings.size(); ++at) {
    NativeWindow& child = *siblings[at];
    if (child.windowClass == WindowClass::Label) StateLabel(child);
    if (child.windowClass == WindowClass::Edit) {
      if (at > 0 && isLabel(at - 1)) {
        TieLabelToEdit(*siblings[at - 1], child);
      } else if (isLabel(at + 1)) {
        TieLabelToEdit(*siblings[at + 1], child);
      }
    }
    if (!child.children.empty()) StateAccessibleLabels(child);
  }
}

}  // namespace pelmora::gtk
