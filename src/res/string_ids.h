// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ids of the string table entries that toolkit-free code loads by name. Every other entry is
// reached by the number of the command or control it belongs to.

#include "platform/framework/std_ids.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_TORVATYPE = 129;
constexpr UINT IDS_ASK_REDUCE_COLORS = 57350;
constexpr UINT IDS_PROPERTIES = 57351;
constexpr UINT IDS_FRAME = 57352;
constexpr UINT IDS_ANIMATION = 57353;
constexpr UINT IDS_ASK_CLIP_FRAMES = 57354;
constexpr UINT IDS_SAVE_FRAME_FAILED = 57355;
constexpr UINT IDS_SAVE_FRAME_TITLE = 57356;
constexpr UINT IDS_SAVE_NO_FRAMES = 57357;
constexpr UINT IDS_BAD_FRAMES_BLOCK = 57370;
constexpr UINT IDS_FILE_FILTER = 57638;
constexpr UINT IDS_INSERT_FRAMES_TITLE = 57639;
constexpr UINT IDS_INSERT_OPEN_FAILED = 57645;
constexpr UINT IDS_PREVIEW_FRAME = 57658;
constexpr UINT IDS_EDIT_PALETTE = 57660;
constexpr UINT IDS_SELECT_TRANSPARENT = 57662;
constexpr UINT IDS_NO_SELECTION = 57663;
constexpr UINT IDS_UNDETERMINED = 57666;
constexpr UINT IDS_OPEN_FAILED = 59142;
constexpr UINT IDS_SAVE_ANIMATION_FAILED = 59143;
constexpr UINT IDS_OUT_OF_MEMORY = 61710;
