// The configuration manager's device tree of the simulated devices: the
// instance IDs Windows gives a composite USB device and its functions, the
// device nodes the interfaces live on, CM_Get_Parent and CM_Get_Device_IDW.
#include "sim/SimWorld.h"

#include "device/EepromFormat.h"

#include <cwctype>

namespace sim {
namespace detail {
namespace {

// A node: the device's id, what the node is, and which interface of its function.
enum class NodeKind : DEVINST { None = 0, Device = 1, AudioFunction = 2, HidFunction = 3, HidCollection = 4 };

DEVINST MakeNode(int device, NodeKind kind, int index)
{
    return (static_cast<DEVINST>(device) << 12) | (static_cast<DEVINST>(kind) << 8) | static_cast<DEVINST>(index & 0xFF);
}

struct Node {
    DeviceEntry* device = nullptr;
    int id = -1;
    NodeKind kind = NodeKind::None;
    int index = 0;
};

// The node when its device is plugged in and its function there; device null otherwise.
Node Resolve(DEVINST handle)
{
    Node node;
    node.id = static_cast<int>(handle >> 12);
    node.kind = static_cast<NodeKind>((handle >> 8) & 0xF);
    node.index = static_cast<int>(handle & 0xFF);
    DeviceEntry* d = FindDevice(node.id);
    if (!d || !d->present)
        return Node();
    switch (node.kind) {
    case NodeKind::Device:
        break;
    case NodeKind::AudioFunction:
        if (!d->functionPresent[static_cast<int>(DeviceFunction::Audio)] ||
            node.index >= static_cast<int>(d->spec.audioPaths.size()))
            return Node();
        break;
    case NodeKind::HidFunction:
    case NodeKind::HidCollection:
        if (!d->functionPresent[static_cast<int>(DeviceFunction::Hid)] ||
            node.index >= static_cast<int>(d->spec.hids.size()))
            return Node();
        break;
    default:
        return Node();
    }
    node.device = d;
    return node;
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Windows builds an interface path from the instance ID of its node
// (\\?\ + the ID with '\' as '#' + #{class}...), so the ID reads back from it.
std::wstring InstanceIdOfPath(const std::wstring& path)
{
    if (path.size() <= 4)
        return std::wstring();
    const size_t classPart = path.find(L"#{");
    std::wstring id = path.substr(4, classPart == std::wstring::npos ? std::wstring::npos : classPart - 4);
    for (wchar_t& c : id) {
        if (c == L'#')
            c = L'\\';
    }
    return Upper(id);
}

// The instance ID of a USB device of that VID and PID whose own part (its
// serial number, or what its hub and port give) is instancePart.
std::wstring UsbDeviceId(const DeviceSpec& spec, const std::wstring& instancePart)
{
    wchar_t ids[32];
    swprintf(ids, 32, L"USB\\VID_%04X&PID_%04X\\", spec.vid, spec.pid);
    return ids + Upper(instancePart);
}

std::wstring DeviceNodeId(const DeviceEntry& d)
{
    if (!d.spec.usbPath.empty())
        return InstanceIdOfPath(d.spec.usbPath);
    return UsbDeviceId(d.spec, d.instance.device);
}

// TRUE when another device plugged in goes by that instance ID now.
bool IsInstanceIdTaken(const DeviceEntry& device, const std::wstring& id)
{
    for (const auto& entry : W().devices) {
        const DeviceEntry& other = *entry.second;
        if (&other != &device && other.present && DeviceNodeId(other) == id)
            return true;
    }
    return false;
}

// The HID function under the USB device that holds the collection: the
// collection's ID with the USB enumerator's name and the function's own part.
std::wstring HidFunctionId(const std::wstring& collectionId)
{
    const size_t hardware = collectionId.find(L'\\');
    const size_t instance = collectionId.rfind(L'\\');
    if (hardware == std::wstring::npos || instance == hardware)
        return L"USB\\" + collectionId;
    std::wstring own = collectionId.substr(instance + 1);
    if (own.compare(0, 2, L"7&") == 0)
        own[0] = L'6';
    return L"USB" + collectionId.substr(hardware, instance - hardware) + L"\\" + own;
}

std::wstring NodeId(const Node& node)
{
    const DeviceSpec& spec = node.device->spec;
    switch (node.kind) {
    case NodeKind::Device:
        return DeviceNodeId(*node.device);
    case NodeKind::AudioFunction:
        return InstanceIdOfPath(spec.audioPaths[node.index]);
    case NodeKind::HidFunction:
        return HidFunctionId(InstanceIdOfPath(spec.hids[node.index].path));
    case NodeKind::HidCollection:
        return InstanceIdOfPath(spec.hids[node.index].path);
    default:
        return std::wstring();
    }
}

// The USB serial number the chip reports: the serial field of a valid
// EEPROM whose header says it holds one. Windows takes it for the instance
// ID only when every character is printable ASCII other than ','.
std::wstring UsbSerialNumber(const ChipModel& chip)
{
    const WORD header = chip.eeprom[EEPROM_HEADER];
    if (!IsValidEepromHeader(header) || !(header & HDR_HAS_SERIAL))
        return std::wstring();
    BYTE field[EEPROM_SERIAL_SIZE];
    for (int i = 0; i < EEPROM_SERIAL_SIZE / 2; ++i) {
        field[2 * i] = LOBYTE(chip.eeprom[EEPROM_SERIAL + i]);
        field[2 * i + 1] = HIBYTE(chip.eeprom[EEPROM_SERIAL + i]);
    }
    const int chars = field[0] >= 2 ? (field[0] - 2) / 2 : 0;
    std::wstring serial;
    for (int i = 0; i < chars && 1 + i < EEPROM_SERIAL_SIZE && field[1 + i] != 0; ++i) {
        const BYTE c = field[1 + i];
        if (c < 0x20 || c > 0x7E || c == ',')
            return std::wstring();
        serial += static_cast<wchar_t>(c);
    }
    return serial;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    if (from.empty() || from == to)
        return;
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

unsigned Hash(const std::wstring& text, unsigned seed)
{
    unsigned h = seed;
    for (wchar_t c : text)
        h = h * 31 + static_cast<unsigned>(std::towupper(c));
    return h;
}

}  // namespace

InstanceParts InstancePartsFor(const std::wstring& serial, int port)
{
    InstanceParts parts;
    wchar_t text[64];
    if (serial.empty()) {
        swprintf(text, 64, L"5&1a2b3c&0&%d", port);
        parts.device = text;
        swprintf(text, 64, L"6&2b3c&%d&0000", port - 1);
        parts.audio = text;
        swprintf(text, 64, L"7&3c4d&%d&0000", port - 1);
        parts.hid = text;
    } else {
        parts.device = serial;
        swprintf(text, 64, L"6&%x&0&0000", Hash(serial, 0x2b3c));
        parts.audio = text;
        swprintf(text, 64, L"7&%x&0&0000", Hash(serial, 0x3c4d));
        parts.hid = text;
    }
    return parts;
}

void RefreshInstance(DeviceEntry& device)
{
    // Windows gives no two present devices one instance ID: a device whose
    // serial number a device plugged in before it already goes by (an image
    // copied from one board to another) is named from its hub and port, as
    // one without a serial number, and keeps that name until it is plugged in
    // again, even when the other one leaves meanwhile.
    std::wstring serial = UsbSerialNumber(device.spec.chip);
    if (!serial.empty() && IsInstanceIdTaken(device, UsbDeviceId(device.spec, serial)))
        serial.clear();
    const InstanceParts now = InstancePartsFor(serial, device.spec.port);
    if (now == device.instance)
        return;
    // Each part sits between '#'s in the paths AcceptedDevice built; paths a
    // test wrote by hand do not carry them and stay as they are.
    const auto move = [&](std::wstring& path) {
        ReplaceAll(path, L"#" + device.instance.device + L"#", L"#" + now.device + L"#");
        ReplaceAll(path, L"#" + device.instance.audio + L"#", L"#" + now.audio + L"#");
        ReplaceAll(path, L"#" + device.instance.hid + L"#", L"#" + now.hid + L"#");
    };
    move(device.spec.usbPath);
    for (std::wstring& path : device.spec.audioPaths)
        move(path);
    for (HidSpec& hid : device.spec.hids)
        move(hid.path);
    device.instance = now;
}

DEVINST InterfaceNode(const InterfaceRef& ref)
{
    switch (ref.function) {
    case DeviceFunction::Usb:
        return MakeNode(ref.device, NodeKind::Device, 0);
    case DeviceFunction::Audio:
        return MakeNode(ref.device, NodeKind::AudioFunction, ref.index);
    case DeviceFunction::Hid:
        break;
    }
    return MakeNode(ref.device, NodeKind::HidCollection, ref.index);
}

CONFIGRET WINAPI CM_Get_Parent(PDEVINST parent, DEVINST handle, ULONG)
{
    if (!parent)
        return CR_INVALID_POINTER;
    *parent = 0;
    const Node node = Resolve(handle);
    if (!node.device)
        return CR_NO_SUCH_DEVNODE;
    switch (node.kind) {
    case NodeKind::AudioFunction:
    case NodeKind::HidFunction:
        *parent = MakeNode(node.id, NodeKind::Device, 0);
        return CR_SUCCESS;
    case NodeKind::HidCollection:
        *parent = MakeNode(node.id, NodeKind::HidFunction, node.index);
        return CR_SUCCESS;
    default:
        // The hub above the device is not modelled.
        return CR_NO_SUCH_DEVNODE;
    }
}

CONFIGRET WINAPI CM_Get_Device_IDW(DEVINST handle, PWSTR buffer, ULONG length, ULONG)
{
    if (!buffer)
        return CR_INVALID_POINTER;
    const Node node = Resolve(handle);
    if (!node.device)
        return CR_NO_SUCH_DEVNODE;
    const std::wstring id = NodeId(node);
    if (length < id.size() + 1)
        return CR_BUFFER_SMALL;
    wmemcpy(buffer, id.c_str(), id.size() + 1);
    return CR_SUCCESS;
}

}  // namespace detail

std::wstring DeviceInstanceId(int id)
{
    WorldLock lock;
    detail::DeviceEntry* d = detail::FindDevice(id);
    return d ? detail::DeviceNodeId(*d) : std::wstring();
}

bool SetPort(int id, int port)
{
    WorldLock lock;
    detail::DeviceEntry* d = detail::FindDevice(id);
    if (!d || d->present || port < 1)
        return false;
    d->spec.port = port;
    return true;
}

int PortOf(int id)
{
    WorldLock lock;
    detail::DeviceEntry* d = detail::FindDevice(id);
    return d ? d->spec.port : 0;
}

int FreePort()
{
    WorldLock lock;
    for (int port = 1;; ++port) {
        bool used = false;
        for (const auto& entry : detail::W().devices)
            used = used || (entry.second->present && entry.second->spec.port == port);
        if (!used)
            return port;
    }
}

bool SwapOnPort(int out, int in)
{
    WorldLock lock;
    if (!IsPresent(out) || IsPresent(in))
        return false;
    SetPresent(out, false);
    SetPort(in, PortOf(out));
    SetPresent(in, true);
    return true;
}

}  // namespace sim
