#pragma once

#include <QLatin1String>

#include <array>

// The pictures the programs load from the pictures directory (DirectorySet::picdir). Every name
// here is shipped in data/pics/; code names them only through these constants, so a test can check
// that none is missing.
namespace lrvzq::pics {

inline constexpr QLatin1String kLogin("login_640_240.jpg");
inline constexpr QLatin1String kDialog("dialog_600x375.jpg");
inline constexpr QLatin1String kDialogB("dialog_600x375_B.jpg"); // save dialogs, about dialog
inline constexpr QLatin1String kDialogC("dialog_600x375_C.jpg");
inline constexpr QLatin1String kDialogD("dialog_600x375_D.jpg");
inline constexpr QLatin1String kDialogF("dialog_600x375_F.jpg");
inline constexpr QLatin1String kSplash("splash.png"); // start-up splash, wait windows
inline constexpr QLatin1String kNoAttachment("noadd.png");
inline constexpr QLatin1String kChronicleCard("background_chronicalView.png"); // chronicle cards

inline constexpr std::array kAll{kLogin,   kDialog, kDialogB,      kDialogC,      kDialogD,
                                 kDialogF, kSplash, kNoAttachment, kChronicleCard};

} // namespace lrvzq::pics
