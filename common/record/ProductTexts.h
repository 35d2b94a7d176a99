#pragma once
// The product names that captions, messages and the firmware table use.
#include <QString>

namespace product {
inline QString title() { return QStringLiteral("Stelmarin"); }
inline QString textOld() { return QStringLiteral("Stelmarin II"); }
inline QString textTransformer() { return QStringLiteral("Transformer Stelmarin"); }
inline QString textEnhanced() { return QStringLiteral("Enhanced Stelmarin"); }
inline QString textFull() { return QStringLiteral("Enhanced Transformer Stelmarin"); }
} // namespace product
