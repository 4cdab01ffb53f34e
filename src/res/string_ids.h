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
// The clip question with the count of frames and the canvas size (%1, %2, %3); it is asked
// under the id IDS_ASK_CLIP_FRAMES, whose answer scripts and the CLI key on.
constexpr UINT IDS_ASK_CLIP_FRAMES_COUNT = 57380;
// A frame whose image cannot be read was not copied (%1: its number); nothing was cut.
constexpr UINT IDS_COPY_FRAME_UNREADABLE = 57381;
constexpr UINT IDS_CLIPBOARD_UNAVAILABLE = 57382;
// Saving several frames: into one folder? (%1 count, %2 the first name); the folder dialog's
// title; replace the files already there? (%1 folder, %2 count, %3 the first); a write that
// failed (%1 file, %2 frames written, %3 of how many).
constexpr UINT IDS_SAVE_FRAMES_TO_FOLDER = 57383;
constexpr UINT IDS_SAVE_FRAMES_FOLDER_TITLE = 57384;
constexpr UINT IDS_SAVE_FRAMES_REPLACE = 57385;
constexpr UINT IDS_SAVE_FRAMES_FOLDER_FAILED = 57386;
// A frame file name of a type that cannot be written (%1: the name).
constexpr UINT IDS_SAVE_FRAME_EXTENSION = 57387;
// Printing past the page limit (%1 pages, %2 the limit): the question, and the refusal
// without a dialog; a job past the memory budget (%1 need, %2 budget).
constexpr UINT IDS_ASK_PRINT_MANY_PAGES = 57388;
constexpr UINT IDS_PRINT_TOO_MANY_PAGES = 57389;
constexpr UINT IDS_PRINT_TOO_LARGE = 57390;
// Why a file could not be read, for the insert and open messages; the list of files that
// could not be inserted (%1: one "name: reason" line each, in list order).
constexpr UINT IDS_REASON_NOT_FOUND = 57391;
constexpr UINT IDS_REASON_UNREADABLE = 57392;
constexpr UINT IDS_REASON_EMPTY = 57393;
constexpr UINT IDS_REASON_NOT_AN_IMAGE = 57394;
constexpr UINT IDS_REASON_BMP_HEADER = 57395;
constexpr UINT IDS_REASON_TOO_LARGE = 57396;
constexpr UINT IDS_REASON_DAMAGED = 57397;
constexpr UINT IDS_INSERT_FAILED_FILES = 57398;
// Past the GIF reader's own caps (%1 need, %2 the cap), which the memory budget cannot raise.
constexpr UINT IDS_REASON_READER_IMAGE_LIMIT = 57400;
constexpr UINT IDS_REASON_READER_FILE_LIMIT = 57401;
// A GIF that ends or goes wrong at byte %1.
constexpr UINT IDS_REASON_DAMAGED_AT = 57402;
constexpr UINT IDS_FILE_AND_REASON = 57399;
// The dithering choice under the colour-reduction question (57350): its label, then the
// choices in the order of EDither.
constexpr UINT IDS_DITHER_LABEL = 57420;
constexpr UINT IDS_DITHER_NONE = 57421;
constexpr UINT IDS_DITHER_FLOYD_STEINBERG = 57422;
constexpr UINT IDS_DITHER_ORDERED = 57423;
// The types 保存帧 writes.
constexpr UINT IDS_FRAME_FILE_FILTER = 57480;
constexpr UINT IDS_FILE_FILTER = 57638;
constexpr UINT IDS_INSERT_FRAMES_TITLE = 57639;
constexpr UINT IDS_INSERT_OPEN_FAILED = 57645;
constexpr UINT IDS_PREVIEW_FRAME = 57658;
// The progress box of a video being read (%1 its file name).
constexpr UINT IDS_IMPORTING_VIDEO = 57700;
constexpr UINT IDS_EDIT_PALETTE = 57660;
constexpr UINT IDS_SELECT_TRANSPARENT = 57662;
constexpr UINT IDS_NO_SELECTION = 57663;
constexpr UINT IDS_UNDETERMINED = 57666;
// Labels of long work.
// A timeline tool had to reduce the pictures' colours to one table.
constexpr UINT IDS_TIMELINE_COLOURS_REDUCED = 57600;
constexpr UINT IDS_OPENING_FILE = 57800;
constexpr UINT IDS_TRANSFORMING_FRAMES = 57801;
constexpr UINT IDS_OPEN_FAILED = 59142;
constexpr UINT IDS_SAVE_ANIMATION_FAILED = 59143;
constexpr UINT IDS_OUT_OF_MEMORY = 61710;
