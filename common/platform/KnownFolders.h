#pragma once
#include <QString>

// The platform's known folders. On Linux "common application data" (the shared log root)
// has no equivalent; the suite uses the per-user data folder (~/.local/share).
//
// The environment variable KRV_FOLDER_ROOT redirects all three below one root:
//   <root>/Documents, <root>/LocalAppData, <root>/CommonAppData
// so tests and demonstrations never touch a user's real folders.
enum class KnownFolder { Documents, LocalAppData, CommonAppData };

// The folder, created when missing, without a trailing separator; "" when the platform
// cannot give it.
QString knownFolderPath(KnownFolder kind);

// For tests: make every lookup fail, as on a system without the folders.
void setKnownFoldersUnavailable(bool unavailable);
