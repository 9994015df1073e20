// The hosted control's behaviour chosen for this process only: nothing is written to the
// registry, and the user's own browser settings stay as they are.
#pragma once

namespace pelmora::platform::win32 {

// No "start navigation" click on every load (a reload every second would click every
// second), and the control's pop-up management on, so that a page opens windows only in
// answer to the user. Applied once per process; a refusal is said once on stderr.
void ApplyBrowserFeatures();

}  // namespace pelmora::platform::win32
