#pragma once

namespace elements {

// Step locations of the element file and the table loader (3001-3099; the element editor
// numbers its steps from 3100).
inline constexpr int kLocOpenElementFile = 3001;
inline constexpr int kLocReadElementRecord = 3002;
inline constexpr int kLocWriteElementRecord = 3003;
inline constexpr int kLocFlushElementFile = 3004;
inline constexpr int kLocReplaceElementFile = 3005;
inline constexpr int kLocCloseElementFile = 3006;
inline constexpr int kLocLockElementFile = 3007;

}  // namespace elements
