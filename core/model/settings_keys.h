#pragma once
// Sections and keys of the settings files, so every module spells them the same way.
namespace qx::ini {

inline constexpr const char* kApplication = "Application";
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kLogLevel = "LogLevel";

// The device link owns this section.
inline constexpr const char* kInterface = "Interface";
inline constexpr const char* kComPort = "ComPort";
// The port when the key is missing or empty: the first on-board serial port, as COM1 is on the
// original platform. The link and the main window's status panel both use it.
inline constexpr const char* kComPortDefault = "/dev/ttyS0";
inline constexpr const char* kProtokollieren = "Protokollieren";
inline constexpr const char* kMaxFlashSpeed = "MaxFlashSpeed";
// The line monitor's port keys, in its own settings file.
inline constexpr const char* kBaudrate = "Baudrate";
inline constexpr const char* kDatabits = "Databits";
inline constexpr const char* kParity = "Parity";
inline constexpr const char* kStopbits = "Stopbits";

inline constexpr const char* kDirectory = "Directory";
inline constexpr const char* kFirmware = "Firmware";
inline constexpr const char* kProjects = "Projects";
inline constexpr const char* kImport = "Import";
inline constexpr const char* kDocuments = "Documents";

inline constexpr const char* kOption = "Option";
inline constexpr const char* kMenueOptionSpecial = "MenueOptionSpecial";
inline constexpr const char* kMenueOptionDeviceId = "MenueOptionDeviceId";

// The key of the Bluetooth credentials in project files; never written by the program.
inline constexpr const char* kSecurity = "Security";
inline constexpr const char* kBlueUserKey = "BlueUserKey";

inline constexpr const char* kWeb = "WEB";
inline constexpr const char* kWebKeys[] = {"UpDateDomainA", "HomePage", "DownLoadPage", "SkipVersion"};

// The web service client's own keys; the program reads them and never writes them.
inline constexpr const char* kWebService = "WebService";
inline constexpr const char* kWebHost = "Host";
inline constexpr const char* kWebCaFile = "CaFile";
inline constexpr const char* kWebAccessToken = "AccessToken";
inline constexpr const char* kWebTimeoutSeconds = "TimeoutSeconds";
inline constexpr const char* kWebProxyServer = "ProxyServer";
inline constexpr const char* kWebProxyPort = "ProxyPort";
inline constexpr const char* kWebProxyUser = "ProxyUser";
inline constexpr const char* kWebProxyPassword = "ProxyPassword";

// Left over from older versions; erased at every start.
inline constexpr const char* kOldTextWindow = "WND FATTEXT";
inline constexpr const char* kOldTextWindowKeys[] = {"Main.Left", "Main.Top", "Main.Width", "Main.Height"};

// The line monitor's window and mode.
inline constexpr const char* kFormEspa = "FormEspa";
inline constexpr const char* kMainLeft = "Main.Left";
inline constexpr const char* kMainTop = "Main.Top";
inline constexpr const char* kMainWidth = "Main.Width";
inline constexpr const char* kMainHeight = "Main.Height";
inline constexpr const char* kPanelHexHeight = "PanelHex.Height";
inline constexpr const char* kPanelEspaHeight = "PanelEspa.Height";
inline constexpr const char* kSchnittstelle = "Schnittstelle";
inline constexpr const char* kGeraet = "Geraet";

}  // namespace qx::ini
