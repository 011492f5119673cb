#pragma once
// Reads card descriptions (the format is described at the top of CardParser.cpp). Each function
// works on a copy and changes the devices only when the whole text is right; otherwise `error`
// says which line is wrong and why.
#include "tools/simcard/Card.h"

#include <string>
#include <string_view>
#include <vector>

namespace simcard {

// A whole card: every device it describes, in order.
bool ParseCard(std::wstring_view text, std::vector<Device>& devices, std::wstring& error);
// One device block, for a device added while programs run as the card's device `index`.
bool ParseDevice(std::wstring_view text, UINT index, Device& device, std::wstring& error);
// A line with its controls, added to the card's device `index`: a source of `destinationId`, or
// with kNoLine a destination (whose sources may follow). `lineId` receives the new line's id.
bool ParseLine(std::wstring_view text, UINT index, Device& device, DWORD destinationId, DWORD& lineId,
               std::wstring& error);
// One control, added to a line of a device.
bool ParseControl(std::wstring_view text, Device& device, DWORD lineId, DWORD& controlId,
                  std::wstring& error);

// The first control of a line whose name is `name` or whose kind (a card keyword) it is.
Control* FindControlByName(Device& device, const Line* line, std::wstring_view name);
Line* FindLineByName(Device& device, std::wstring_view keyOrName);

} // namespace simcard
