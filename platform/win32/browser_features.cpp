#include "platform/win32/browser_features.h"

#include <windows.h>
#include <urlmon.h>

#include <cstdio>

namespace pelmora::platform::win32 {

void ApplyBrowserFeatures() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  struct Feature {
    INTERNETFEATURELIST id;
    const char* what;
  };
  constexpr Feature kFeatures[] = {
      {FEATURE_DISABLE_NAVIGATION_SOUNDS, "navigation sounds stay on"},
      {FEATURE_WEBOC_POPUPMANAGEMENT, "the control's pop-up management stays off"},
  };
  for (const Feature& feature : kFeatures) {
    const HRESULT result = CoInternetSetFeatureEnabled(feature.id, SET_FEATURE_ON_PROCESS, TRUE);
    if (FAILED(result)) {
      std::fprintf(stderr, "pelmora: the web browser refused a setting (0x%08lX): %s\n",
                   static_cast<unsigned long>(result), feature.what);
    }
  }
}

}  // namespace pelmora::platform::win32
