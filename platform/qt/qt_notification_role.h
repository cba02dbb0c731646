// SPDX-License-Identifier: GPL-3.0-or-later
// Labels that a screen reader reads when they are shown: a label whose property of this name
// is true is a notification (Orca reads a notification when it is shown, static text only when
// it is reached); InstallNotificationRole makes Qt's accessibility say so, once per program.
#pragma once

namespace velmora {

extern const char* const kNotificationProperty;
void InstallNotificationRole();

}  // namespace velmora
