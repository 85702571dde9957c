#include "platform/device/NetworkService.h"

namespace platform {

const char* WirelessTypeName(WirelessType type)
{
    switch (type) {
    case WirelessType::WiFi:
        return "wifi";
    case WirelessType::Phone:
        return "phone";
    case WirelessType::Bluetooth:
        return "bluetooth";
    }
    return nullptr;
}

const char* NetworkStepName(NetworkStep step)
{
    switch (step) {
    case NetworkStep::ApiReady:
        return "ready";
    case NetworkStep::Establish:
        return "establish";
    case NetworkStep::Status:
        return "status";
    case NetworkStep::Release:
        return "release";
    case NetworkStep::EstablishSync:
        return "establish-sync";
    case NetworkStep::RasEnum:
        return "ras-enum";
    case NetworkStep::RasEntry:
        return "ras-entry";
    case NetworkStep::RasHangUp:
        return "ras-hangup";
    case NetworkStep::InterfaceInfo:
        return "interface-info";
    }
    return nullptr;
}

} // namespace platform
