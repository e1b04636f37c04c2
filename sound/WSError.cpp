/*
 * Turns a waveform-audio result code into readable text for WSError messages. It scans a fixed
 * table of codes and texts from the start, and the first entry whose code matches supplies the
 * text.
 */
#include "sound/WSError.h"

#include <array>
#include <string_view>

#include "platform/winmm/MMSystem.h"

WSError::~WSError() = default;

namespace {

struct TCodeText {
  MMRESULT Code;
  std::string_view Text;
};

// The declared size of 23 is checked against the initializer list. Any code left out of the list
// falls through to the unknown-error text in GetWSError.
constexpr std::array<TCodeText, 23> kCodeTexts{{
    {MMSYSERR_BADDEVICEID, "Device ID out of range"},
    {MMSYSERR_NOTENABLED, "Driver failed enable"},
    {MMSYSERR_ALLOCATED, "Device already allocated"},
    {MMSYSERR_INVALHANDLE, "Device handle is invalid"},
    {MMSYSERR_NODRIVER, "No device driver present"},
    {MMSYSERR_NOMEM, "Memory allocation error"},
    {MMSYSERR_NOTSUPPORTED, "Function isn't supported"},
    {MMSYSERR_BADERRNUM, "Error value out of range"},
    {MMSYSERR_INVALFLAG, "Invalid flag passed"},
    {MMSYSERR_INVALPARAM, "Invalid parameter passed"},
    {MMSYSERR_HANDLEBUSY, "Handle being used"},
    {MMSYSERR_INVALIDALIAS, "Specified alias not found"},
    {MMSYSERR_BADDB, "Bad registry database"},
    {MMSYSERR_KEYNOTFOUND, "Registry key not found"},
    {MMSYSERR_READERROR, "Registry read error"},
    {MMSYSERR_WRITEERROR, "Registry write error"},
    {MMSYSERR_DELETEERROR, "Registry delete error"},
    {MMSYSERR_VALNOTFOUND, "Registry value not found"},
    {MMSYSERR_NODRIVERCB, "Driver does not call DriverCallback"},
    {WAVERR_BADFORMAT, "Waveform audio not supported"},
    {WAVERR_STILLPLAYING, "There are buffers in the queue"},
    {WAVERR_UNPREPARED, "Header not prepared"},
    {WAVERR_SYNC, "Device is synchronous"},
}};

}  // namespace

// Example: WAVERR_SYNC gives "GetWSError: Device is synchronous". A code absent from the table,
// MMSYSERR_NOERROR included, gives "GetWSError: Unknown error".
std::string GetWSError(MMRESULT code) {
  std::string text = "GetWSError: ";
  for (const TCodeText& entry : kCodeTexts) {
    if (entry.Code == code) return text.append(entry.Text);
  }
  return text.append("Unknown error");
}
