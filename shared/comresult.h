#pragma once

// HRESULT-style results of the capture and device classes, with the values the original
// platform gave them (callers compare against these names, never against numbers).
using HRESULT = long;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = long(0x80004005u) - 0x100000000L;
constexpr HRESULT E_POINTER = long(0x80004003u) - 0x100000000L;
constexpr HRESULT E_NOINTERFACE = long(0x80004002u) - 0x100000000L;
