// The driver device \\.\QX_VENDER_CMD, its four control codes and the chips
// behind the attached device.
#include "sim/SimWorld.h"

#include "device/DriverInterface.h"

#include <cstring>

namespace sim {
namespace detail {
namespace {

// Simulates the driver device: opening it under the service state and sharing rules, and a
// DeviceIoControl that handles four control codes and appends every call, failed or not, to the
// ioctl log. Attaching stores a device id with its plug generation. Vendor requests then reach
// that device's chip model, which serves a register-9 EEPROM word protocol with a read latch, two
// probes and two one-byte registers. The functions outside detail give tests the logs, the open
// records and the attached path, and let them chain filters that fail chosen requests by the
// EEPROM word each request names.
const wchar_t kDriverDevice[] = L"\\\\.\\QX_VENDER_CMD";

// Register numbers, carried in a vendor request's wValue.
enum : WORD {
    REG_EEPROM = 9,   // the register-9 word protocol
    REG_PROBE_CONNECT = 0,  // connect and discovery probes
    REG_PROBE_ALIVE = 1,    // liveness probe
    REG_TOPOLOGY = 0x1A,
    REG_CAPABILITY = 0x20,
};
// Third data byte of a register-9 write: the top two bits pick the operation, the low six the word
// (0..63); 0x85 & 0xC0 = 0x80 is a read, and 0x85 & 0x3F gives word 5.
enum : BYTE {
    EEPROM_OP_MASK = 0xC0,
    EEPROM_OP_WRITE = 0xC0,
    EEPROM_OP_READ = 0x80,
    EEPROM_ADDRESS_MASK = 0x3F,
};

// Two opens coexist only when each one shares what the other wants.
bool SharingAllows(const DriverOpen& held, DWORD access, DWORD share)
{
    // Maps access rights to the share flags the other open must grant; e.g. a held GENERIC_READ
    // open sharing only FILE_SHARE_READ refuses a new GENERIC_WRITE open, since wants gives
    // FILE_SHARE_WRITE, which the held share mode lacks.
    auto wants = [](DWORD acc) {
        DWORD w = 0;
        if (acc & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA))
            w |= FILE_SHARE_READ;
        if (acc & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA))
            w |= FILE_SHARE_WRITE;
        return w;
    };
    return (wants(access) & ~held.shareMode) == 0 && (wants(held.access) & ~share) == 0;
}

// The device the driver is attached to, while that attachment lives: an
// unplug ends it for good, as the device object it refers to is gone.
DeviceEntry* AttachedDevice() { return LiveDevice(W().attachedDevice, W().attachedGeneration); }

bool Answers(const ChipModel& chip, BYTE request)
{
    for (BYTE code : chip.answeredRequests) {
        if (code == request)
            return true;
    }
    return false;
}

// The EEPROM word a request of the word protocol names: the address of a
// command, or the latched address for a read; -1 for anything else.
int EepromWordOf(const IoctlRecord& r, const DeviceEntry* d)
{
    // Requests to any other register name no word, so word filters never match them unless asked
    // for -1.
    if (r.wValue != REG_EEPROM)
        return -1;
    if (r.bDirection == VENDOR_DIR_HOST_TO_DEVICE)
        return r.dataOut.size() >= 3 ? r.dataOut[2] & EEPROM_ADDRESS_MASK : -1;
    // A read names the word latched by an earlier read command, not anything in its own data.
    return d ? d->readLatch : -1;
}

// The chip's side of one request that reached it. Fills `answer` for a read.
bool ChipHandles(DeviceEntry& d, const IoctlRecord& r, std::vector<BYTE>& answer)
{
    ChipModel& chip = d.spec.chip;
    if (!Answers(chip, r.bRequest))
        return false;
    // Zero-filled to wLength, so registers and probes that set no bytes still return wLength zero
    // bytes to the caller.
    answer.assign(r.wLength, 0);
    if (r.bDirection == VENDOR_DIR_HOST_TO_DEVICE) {
        if (r.wValue != REG_EEPROM)
            return true;  // register writes are taken and have no effect here
        // wLength 3 guarantees dataOut holds three bytes, since dataOut was copied with wLength
        // bytes.
        if (r.wLength != 3)
            return false;
        const BYTE command = r.dataOut[2];
        const int address = command & EEPROM_ADDRESS_MASK;
        if ((command & EEPROM_OP_MASK) == EEPROM_OP_WRITE) {
            if (chip.failEepromWrites)
                return false;
            // Data bytes 0 and 1 are the word's low and high byte.
            chip.eeprom[address] = MAKEWORD(r.dataOut[0], r.dataOut[1]);
        }
        else if ((command & EEPROM_OP_MASK) == EEPROM_OP_READ)
            d.readLatch = address;
        else
            return false;
        return true;
    }
    switch (r.wValue) {
    case REG_EEPROM:
        if (r.wLength != 3 || d.readLatch < 0 || chip.failEepromReads)
            return false;
        answer[0] = LOBYTE(chip.eeprom[d.readLatch]);
        answer[1] = HIBYTE(chip.eeprom[d.readLatch]);
        // The third byte echoes the read command; latch 5 gives 0x85.
        answer[2] = static_cast<BYTE>(EEPROM_OP_READ | d.readLatch);
        return true;
    case REG_PROBE_CONNECT:
    case REG_PROBE_ALIVE:
        return chip.answersProbe;
    case REG_TOPOLOGY:
        if (r.wLength > 0)
            answer[0] = chip.reg1A;
        return true;
    case REG_CAPABILITY:
        if (r.wLength > 0)
            answer[0] = chip.reg20;
        return true;
    default:
        return false;
    }
}

BOOL VendorRequestIoctl(IoctlRecord& r, LPVOID in, DWORD inLen)
{
    // Checked before the memcpy, which reads a whole block from the caller.
    if (!in || inLen < sizeof(VENDOR_REQUEST_BLOCK)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    VENDOR_REQUEST_BLOCK block;
    memcpy(&block, in, sizeof(block));
    // The header is copied into the record before validation, so rejected requests still show
    // their fields in the log.
    r.wKind = block.wKind;
    r.bRequest = block.bRequest;
    r.bDirection = block.bDirection;
    r.wReserved1 = block.wReserved1;
    r.wValue = block.wValue;
    r.wLength = block.wLength;
    r.wReserved2 = block.wReserved2;
    if (block.wKind != VENDOR_REQUEST_KIND || block.wLength > VENDOR_MAX_DATA ||
        (block.wLength > 0 && !block.pData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Host-to-device payload is recorded before the device lookup, so it is logged even when
    // nothing is attached.
    BYTE* data = static_cast<BYTE*>(block.pData);
    if (block.bDirection == VENDOR_DIR_HOST_TO_DEVICE)
        r.dataOut.assign(data, data + block.wLength);

    DeviceEntry* d = AttachedDevice();
    if (!d) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    // The filter runs before the chip, so a filtered request never changes EEPROM contents or the
    // read latch.
    if (W().requestFilter && W().requestFilter(r, EepromWordOf(r, d))) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    std::vector<BYTE> answer;
    if (!ChipHandles(*d, r, answer)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (block.bDirection == VENDOR_DIR_DEVICE_TO_HOST) {
        // The caller's own data buffer receives the answer, exactly wLength bytes.
        memcpy(data, answer.data(), block.wLength);
        r.dataIn = answer;
    }
    return TRUE;
}

BOOL AttachIoctl(IoctlRecord& r, LPVOID in, DWORD inLen)
{
    const WCHAR* text = static_cast<const WCHAR*>(in);
    // A null buffer gives zero chars and a zero length, so it is rejected at the terminator check
    // as well.
    const size_t chars = in ? inLen / sizeof(WCHAR) : 0;
    const size_t len = text ? wcsnlen(text, chars) : 0;
    if (len == chars) {  // no terminator inside the buffer
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    r.path.assign(text, len);
    if (ShouldFail("Attach")) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // The driver takes kernel paths only: \??\ in front of what SetupAPI reports as \\?\.
    if (r.path.compare(0, 4, L"\\??\\") != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::wstring userPath = L"\\\\?\\" + r.path.substr(4);
    // Only the USB device and its audio function can be attached to, once they are there.
    InterfaceRef found;
    DeviceEntry* d = nullptr;
    // HID interfaces and any lookup that is not Present leave d null and end in
    // ERROR_FILE_NOT_FOUND.
    if (FindInterface(userPath, found) == PathLookup::Present && found.function != DeviceFunction::Hid)
        d = FindDevice(found.device);
    const int id = found.device;
    if (d) {
        if (d->spec.refuseAttach) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        W().attachedDevice = id;
        // Stored with the id so AttachedDevice drops the attachment once the device is replugged.
        W().attachedGeneration = d->generation;
        W().attachedPath = r.path;
        return TRUE;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

}  // namespace

bool IsDriverDeviceName(LPCWSTR name) { return SamePath(name, kDriverDevice); }

HANDLE OpenDriverDevice(DWORD access, DWORD share, DWORD creation, DWORD flags)
{
    World& w = W();
    // Each attempt is appended to driverOpens with its outcome, failures included.
    DriverOpen open{access, share, creation, flags, false};
    DWORD error = ERROR_SUCCESS;
    if (ShouldFail("CreateFileW"))
        error = ERROR_ACCESS_DENIED;
    else if (!(w.service.exists && w.service.running) && !w.driver.loadedWithoutService)
        error = ERROR_FILE_NOT_FOUND;  // no driver loaded, so no such device
    else if (creation != OPEN_EXISTING)
        error = ERROR_INVALID_PARAMETER;
    // Every held handle is checked, and only when no earlier error was chosen, so the reported
    // error follows the order of the checks above.
    for (const auto& held : w.driverHandles) {
        if (error == ERROR_SUCCESS && !SharingAllows(held.second, access, share))
            error = ERROR_SHARING_VIOLATION;
    }
    if (error != ERROR_SUCCESS) {
        w.driverOpens.push_back(open);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    open.succeeded = true;
    w.driverOpens.push_back(open);
    HANDLE h = NewHandle(HandleKind::Driver);
    w.driverHandles[h] = open;
    return h;
}

void CloseDriverDevice(HANDLE h)
{
    W().driverHandles.erase(h);
    ForgetHandle(h);
}

BOOL WINAPI DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inLen, LPVOID out, DWORD outLen, LPDWORD returned,
                            LPOVERLAPPED overlapped)
{
    IoctlRecord r;
    r.code = code;
    r.time = Now();
    // The raw input is recorded before any check, so even calls on bad handles keep their bytes in
    // the log.
    if (in && inLen > 0)
        r.input.assign(static_cast<BYTE*>(in), static_cast<BYTE*>(in) + inLen);
    if (returned)
        *returned = 0;

    BOOL ok = FALSE;
    const HandleInfo* info = FindHandle(h);
    // The checks run in order: handle kind, then the missing count pointer, then a scheduled
    // failure.
    if (!info || info->kind != HandleKind::Driver) {
        SetLastError(ERROR_INVALID_HANDLE);
    } else if (!returned && !overlapped) {
        // Windows writes the count through the pointer of a synchronous call; a null one faults there.
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (ShouldFail("DeviceIoControl")) {
        SetLastError(ERROR_GEN_FAILURE);
    } else {
        switch (code) {
        case IOCTL_VENDOR_ATTACH_DEVICE:
            ok = AttachIoctl(r, in, inLen);
            break;
        case IOCTL_VENDOR_DETACH_DEVICE:
            // Succeeds whether or not anything was attached.
            W().attachedDevice = -1;
            W().attachedPath.clear();
            ok = TRUE;
            break;
        case IOCTL_VENDOR_REQUEST:
            ok = VendorRequestIoctl(r, in, inLen);
            break;
        case IOCTL_VENDOR_QUERY_IN_USE:
            if (!out || outLen < 1) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                break;
            }
            *static_cast<BYTE*>(out) = W().driver.inUse ? 1 : 0;
            if (returned)
                *returned = 1;
            ok = TRUE;
            break;
        default:
            SetLastError(ERROR_INVALID_FUNCTION);
            break;
        }
    }
    r.succeeded = ok != FALSE;
    // The record is appended for every call, whatever its result.
    W().ioctls.push_back(std::move(r));
    return ok;
}

}  // namespace detail

DriverConfig& Driver() { return detail::W().driver; }

const std::vector<DriverOpen>& DriverOpens() { return detail::W().driverOpens; }

int OpenDriverHandles() { return static_cast<int>(detail::W().driverHandles.size()); }

std::wstring AttachedPath() { return detail::W().attachedPath; }

const std::vector<IoctlRecord>& IoctlLog() { return detail::W().ioctls; }

void ClearIoctlLog() { detail::W().ioctls.clear(); }

// A copy, filtered to vendor requests in log order.
std::vector<IoctlRecord> VendorRequests()
{
    std::vector<IoctlRecord> requests;
    for (const IoctlRecord& r : detail::W().ioctls) {
        if (r.code == IOCTL_VENDOR_REQUEST)
            requests.push_back(r);
    }
    return requests;
}

void FailRequests(RequestFilter filter)
{
    // Filters accumulate: the earlier chain is asked first, and a request fails if any filter in
    // the chain says so.
    RequestFilter earlier = std::move(detail::W().requestFilter);
    if (!earlier) {
        detail::W().requestFilter = std::move(filter);
        return;
    }
    detail::W().requestFilter = [earlier, filter](const IoctlRecord& r, int word) {
        return earlier(r, word) || filter(r, word);
    };
}

void FailEepromRead(int wordAddress)
{
    FailRequests([wordAddress](const IoctlRecord& r, int word) {
        // Matches only the device-to-host half, whose word is the latched address, so the read
        // command itself still latches.
        return r.bDirection == VENDOR_DIR_DEVICE_TO_HOST && word == wordAddress;
    });
}

void FailEepromWrite(int wordAddress)
{
    FailRequests([wordAddress](const IoctlRecord& r, int word) {
        // Only write commands match; a read command latching the same word passes this filter.
        return r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == wordAddress && r.dataOut.size() >= 3 &&
               (r.dataOut[2] & detail::EEPROM_OP_MASK) == detail::EEPROM_OP_WRITE;
    });
}

}  // namespace sim
