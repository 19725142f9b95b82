#pragma once

namespace realtime {

// Step locations of the realtime mode: 5000-5499 the loop and the table view,
// 5500-5999 the map view.
inline constexpr int kLocMarkerTiles = 5001;
inline constexpr int kLocModelAndStation = 5002;
inline constexpr int kLocSiderealCheck = 5003;
inline constexpr int kLocTableLoad = 5004;
inline constexpr int kLocKeyHandlers = 5005;
inline constexpr int kLocTableScreen = 5006;
inline constexpr int kLocPoll = 5010;
inline constexpr int kLocFix = 5011;
inline constexpr int kLocPlot = 5012;
inline constexpr int kLocEventWindow = 5013;
inline constexpr int kLocRebuild = 5014;
inline constexpr int kLocTableRow = 5015;
inline constexpr int kLocQuestion = 5016;
inline constexpr int kLocMapDataLine = 5017;
inline constexpr int kLocRest = 5018;
inline constexpr int kLocPlan = 5019;
inline constexpr int kLocPanels = 5020;

}  // namespace realtime
