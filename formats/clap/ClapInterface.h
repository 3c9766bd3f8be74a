// SPDX-License-Identifier: GPL-3.0-or-later
// CLAP plug-in interface declarations: the entry, the plug-in factory, the
// plug-in and host records, processing with its audio buffers and events,
// streams, and the extensions this plug-in offers (audio ports, parameters,
// state, gui, latency, tail, timer support) or asks its host for (parameters,
// state, gui, timer support, thread check, latency).
//
// Written for this project from the published names, numbers and layouts of
// the CLAP 1.x ABI (a plain C ABI: natural alignment, cdecl). Sizes and
// offsets are checked below for 64-bit and 32-bit targets.
#pragma once

#include <cstddef>
#include <cstdint>

// Calling convention of every function crossing the boundary: cdecl, spelled
// out on 32-bit Windows where a compiler may default to another one.
#if defined(_WIN32) && !defined(_WIN64)
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

extern "C" {

using clap_id = std::uint32_t;
// Marks an id that refers to nothing; the gui code keeps its idle timer at this value while no
// host timer is registered.
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Lengths of the fixed character arrays in the port and parameter info records, terminator
// included, so a name holds at most 255 characters.
inline constexpr std::size_t CLAP_NAME_SIZE = 256;
inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

// Twelve bytes with no padding, as the first layout check confirms.
struct clap_version_t {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};
// The version this plug-in is written against; every 1.x host can load it.
inline constexpr clap_version_t CLAP_VERSION = {1, 2, 2};
// Only the major number decides: a host reporting {1, 0, 0} or {2, 0, 0} passes, while {0, 26, 0}
// fails and the factory then creates no plug-in.
constexpr bool clapVersionIsCompatible(const clap_version_t& version) { return version.major >= 1; }

// Declared ahead so the function pointer members below can take these records as their first
// argument.
struct clap_host_t;
struct clap_plugin_t;

// ---- Host --------------------------------------------------------------

struct clap_host_t {
  // The host's own version, which the factory checks before creating a plug-in.
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Returns the host's record for the given extension id, such as timer support or parameters, or
  // null when the host lacks it.
  const void*(CLAP_ABI* get_extension)(const clap_host_t* host, const char* extension_id);
  void(CLAP_ABI* request_restart)(const clap_host_t* host);
  void(CLAP_ABI* request_process)(const clap_host_t* host);
  void(CLAP_ABI* request_callback)(const clap_host_t* host);
};

// ---- Events ------------------------------------------------------------

struct clap_event_header_t {
  std::uint32_t size;  // the whole event's size, header included
  std::uint32_t time;  // frame within the block
  // Events whose space is not the core space carry types from another numbering and are not these
  // event kinds.
  std::uint16_t space_id;
  std::uint16_t type;
  std::uint32_t flags;
};

// Space of the core event types listed below.
inline constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Bit flags carried in an event header's flags field.
enum : std::uint32_t {
  CLAP_EVENT_IS_LIVE = 1u << 0,
  CLAP_EVENT_DONT_RECORD = 1u << 1,
};

// The numbers are fixed by the ABI, so the order here can't change; only the value and gesture
// events have records declared in this header.
enum : std::uint16_t {
  CLAP_EVENT_NOTE_ON = 0,
  CLAP_EVENT_NOTE_OFF = 1,
  CLAP_EVENT_NOTE_CHOKE = 2,
  CLAP_EVENT_NOTE_END = 3,
  CLAP_EVENT_NOTE_EXPRESSION = 4,
  CLAP_EVENT_PARAM_VALUE = 5,
  CLAP_EVENT_PARAM_MOD = 6,
  CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
  CLAP_EVENT_PARAM_GESTURE_END = 8,
  CLAP_EVENT_TRANSPORT = 9,
  CLAP_EVENT_MIDI = 10,
  CLAP_EVENT_MIDI_SYSEX = 11,
  CLAP_EVENT_MIDI2 = 12,
};

// On 64-bit, four bytes of padding after param_id put the cookie at 24, and six bytes after key
// put value at 48, giving 56 bytes in all.
struct clap_event_param_value_t {
  clap_event_header_t header;
  clap_id param_id;
  void* cookie;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double value;
};

// A 16-byte header plus a four-byte id, 20 bytes with no padding.
struct clap_event_param_gesture_t {
  clap_event_header_t header;
  clap_id param_id;
};

// Transport details are never read here; the record is passed by pointer.
struct clap_event_transport_t;

// The host's list of incoming events, read with size and then get for each index from 0 to size
// minus one.
struct clap_input_events_t {
  void* ctx;
  std::uint32_t(CLAP_ABI* size)(const clap_input_events_t* list);
  const clap_event_header_t*(CLAP_ABI* get)(const clap_input_events_t* list, std::uint32_t index);
};

// try_push returns false when the host cannot take the event.
struct clap_output_events_t {
  void* ctx;
  bool(CLAP_ABI* try_push)(const clap_output_events_t* list, const clap_event_header_t* event);
};

// ---- Processing --------------------------------------------------------

struct clap_audio_buffer_t {
  // Only one of the two sample pointers is filled, matching the sample size of the port; the ports
  // here declare no 64-bit support.
  float** data32;
  double** data64;
  std::uint32_t channel_count;
  std::uint32_t latency;
  // One bit per channel, set when that channel holds a constant value across the block.
  std::uint64_t constant_mask;
};

using clap_process_status = std::int32_t;
// What process returns; 0 reports an error for the block.
enum : clap_process_status {
  CLAP_PROCESS_ERROR = 0,
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3,
  CLAP_PROCESS_SLEEP = 4,
};

// On 64-bit, four bytes of padding after frames_count align transport to 16, and the two counts
// share the eight bytes at 40.
struct clap_process_t {
  std::int64_t steady_time;
  std::uint32_t frames_count;
  const clap_event_transport_t* transport;
  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  std::uint32_t audio_inputs_count;
  std::uint32_t audio_outputs_count;
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
};

// ---- Plug-in -----------------------------------------------------------

struct clap_plugin_descriptor_t {
  // On 64-bit, the 12-byte version is padded to 16, followed by nine pointers ending with features
  // at 80.
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // ends with nullptr
};

// plugin_data is an opaque pointer kept for the plug-in's own use; the host only passes the record
// back into each function.
struct clap_plugin_t {
  const clap_plugin_descriptor_t* desc;
  void* plugin_data;
  bool(CLAP_ABI* init)(const clap_plugin_t* plugin);
  void(CLAP_ABI* destroy)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* activate)(const clap_plugin_t* plugin, double sample_rate, std::uint32_t min_frames_count,
                           std::uint32_t max_frames_count);
  void(CLAP_ABI* deactivate)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* start_processing)(const clap_plugin_t* plugin);
  void(CLAP_ABI* stop_processing)(const clap_plugin_t* plugin);
  void(CLAP_ABI* reset)(const clap_plugin_t* plugin);
  clap_process_status(CLAP_ABI* process)(const clap_plugin_t* plugin, const clap_process_t* process);
  const void*(CLAP_ABI* get_extension)(const clap_plugin_t* plugin, const char* id);
  void(CLAP_ABI* on_main_thread)(const clap_plugin_t* plugin);
};

// ---- Entry and factory -------------------------------------------------

struct clap_plugin_entry_t {
  // The exported clap_entry carries this record: a version, then module init, deinit and factory
  // lookup.
  clap_version_t clap_version;
  bool(CLAP_ABI* init)(const char* plugin_path);
  void(CLAP_ABI* deinit)();
  const void*(CLAP_ABI* get_factory)(const char* factory_id);
};

// The entry's factory lookup compares the requested id with this string by content, not by
// address.
inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// The host asks for the count, then a descriptor per index, then creates a plug-in by the
// descriptor's id.
struct clap_plugin_factory_t {
  std::uint32_t(CLAP_ABI* get_plugin_count)(const clap_plugin_factory_t* factory);
  const clap_plugin_descriptor_t*(CLAP_ABI* get_plugin_descriptor)(const clap_plugin_factory_t* factory,
                                                                   std::uint32_t index);
  const clap_plugin_t*(CLAP_ABI* create_plugin)(const clap_plugin_factory_t* factory, const clap_host_t* host,
                                                const char* plugin_id);
};

// Standard feature words of a descriptor.
inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
// Feature words end up in the descriptor's null-terminated feature list.
inline constexpr char CLAP_PLUGIN_FEATURE_DISTORTION[] = "distortion";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// ---- Streams -----------------------------------------------------------

struct clap_istream_t {
  void* ctx;
  // Bytes read; 0 at the end, -1 on error.
  std::int64_t(CLAP_ABI* read)(const clap_istream_t* stream, void* buffer, std::uint64_t size);
};

// A short write returns fewer bytes than asked, so the caller may need to write again for the
// rest.
struct clap_ostream_t {
  void* ctx;
  // Bytes written; -1 on error.
  std::int64_t(CLAP_ABI* write)(const clap_ostream_t* stream, const void* buffer, std::uint64_t size);
};

// ---- Extension: audio ports --------------------------------------------

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
// An audio port's port_type points at this string for a two-channel port.
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

// Port flags; the ports here set only IS_MAIN, so the host uses 32-bit buffers.
enum : std::uint32_t {
  CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
  CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
  CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

// On 64-bit: id at 0, name 256 bytes to 260, flags and channel_count to 268, four bytes of
// padding, port_type at 272, in_place_pair at 280, 288 in all.
struct clap_audio_port_info_t {
  clap_id id;
  char name[CLAP_NAME_SIZE];
  std::uint32_t flags;
  std::uint32_t channel_count;
  const char* port_type;
  // The id of the port in the other direction that may share this port's buffers, or
  // CLAP_INVALID_ID when there is none.
  clap_id in_place_pair;
};

// The host asks for the count per direction, then the info for each index below it.
struct clap_plugin_audio_ports_t {
  std::uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin, bool is_input);
  bool(CLAP_ABI* get)(const clap_plugin_t* plugin, std::uint32_t index, bool is_input, clap_audio_port_info_t* info);
};

// ---- Extension: parameters ---------------------------------------------

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

// Bits 11 to 14 are not named here; requires-process and enum sit at 15 and 16.
enum : std::uint32_t {
  CLAP_PARAM_IS_STEPPED = 1u << 0,
  CLAP_PARAM_IS_PERIODIC = 1u << 1,
  CLAP_PARAM_IS_HIDDEN = 1u << 2,
  CLAP_PARAM_IS_READONLY = 1u << 3,
  CLAP_PARAM_IS_BYPASS = 1u << 4,
  CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
  CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
  CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
  CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
  CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
  CLAP_PARAM_IS_MODULATABLE = 1u << 10,
  CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
  CLAP_PARAM_IS_ENUM = 1u << 16,
};

// On 64-bit: id 0, flags 4, cookie 8, name 16 to 272, module 272 to 1296, then the three doubles
// at 1296, 1304 and 1312, 1320 bytes in all.
struct clap_param_info_t {
  clap_id id;
  std::uint32_t flags;
  void* cookie;
  char name[CLAP_NAME_SIZE];
  char module[CLAP_PATH_SIZE];
  double min_value;
  double max_value;
  double default_value;
};

// Six function pointers, 48 bytes on 64-bit; flush lets parameter events be exchanged while no
// audio is processed.
struct clap_plugin_params_t {
  std::uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* get_info)(const clap_plugin_t* plugin, std::uint32_t param_index, clap_param_info_t* param_info);
  bool(CLAP_ABI* get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
  bool(CLAP_ABI* value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                                std::uint32_t out_buffer_capacity);
  bool(CLAP_ABI* text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                                double* out_value);
  void(CLAP_ABI* flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};

// Bit flags passed to the host's rescan.
enum : std::uint32_t {
  CLAP_PARAM_RESCAN_VALUES = 1u << 0,
  CLAP_PARAM_RESCAN_TEXT = 1u << 1,
  CLAP_PARAM_RESCAN_INFO = 1u << 2,
  CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

// request_flush asks the host to call the plug-in's flush soon, for edits made outside processing.
struct clap_host_params_t {
  void(CLAP_ABI* rescan)(const clap_host_t* host, std::uint32_t flags);
  void(CLAP_ABI* clear)(const clap_host_t* host, clap_id param_id, std::uint32_t flags);
  void(CLAP_ABI* request_flush)(const clap_host_t* host);
};

// ---- Extension: state --------------------------------------------------

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

// Whole plug-in state goes through the host's byte streams; each returns false on failure.
struct clap_plugin_state_t {
  bool(CLAP_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
  bool(CLAP_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

// mark_dirty tells the host its saved state no longer matches the plug-in.
struct clap_host_state_t {
  void(CLAP_ABI* mark_dirty)(const clap_host_t* host);
};

// ---- Extension: gui ----------------------------------------------------

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
// Window api names; the gui code offers win32 on Windows and x11 elsewhere.
inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
inline constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";
inline constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";

// A parent window: an api name and one union member chosen by it; on 64-bit the union is eight
// bytes, 16 in all.
struct clap_window_t {
  const char* api;
  union {
    void* cocoa;
    // An X11 window is an integer id, not a pointer, so the gui code casts it through uintptr_t.
    unsigned long x11;
    void* win32;
    void* ptr;
  };
};

// Three bools take bytes 0 to 2, one byte of padding aligns the two 32-bit fields to 4 and 8, 12
// bytes in all.
struct clap_gui_resize_hints_t {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  std::uint32_t aspect_ratio_width;
  std::uint32_t aspect_ratio_height;
};

// Fifteen function pointers, 120 bytes on 64-bit, in the order the ABI fixes.
struct clap_plugin_gui_t {
  bool(CLAP_ABI* is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  bool(CLAP_ABI* get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
  bool(CLAP_ABI* create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  void(CLAP_ABI* destroy)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* set_scale)(const clap_plugin_t* plugin, double scale);
  bool(CLAP_ABI* get_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);
  bool(CLAP_ABI* can_resize)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
  bool(CLAP_ABI* adjust_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);
  bool(CLAP_ABI* set_size)(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height);
  bool(CLAP_ABI* set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
  bool(CLAP_ABI* set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
  void(CLAP_ABI* suggest_title)(const clap_plugin_t* plugin, const char* title);
  bool(CLAP_ABI* show)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* hide)(const clap_plugin_t* plugin);
};

// Calls from the plug-in to its host about the embedded window.
struct clap_host_gui_t {
  void(CLAP_ABI* resize_hints_changed)(const clap_host_t* host);
  bool(CLAP_ABI* request_resize)(const clap_host_t* host, std::uint32_t width, std::uint32_t height);
  bool(CLAP_ABI* request_show)(const clap_host_t* host);
  bool(CLAP_ABI* request_hide)(const clap_host_t* host);
  void(CLAP_ABI* closed)(const clap_host_t* host, bool was_destroyed);
};

// ---- Extensions: latency, tail, timer support, thread check ------------

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

// Latency in frames, 0 for this plug-in.
struct clap_plugin_latency_t {
  std::uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
};

struct clap_host_latency_t {
  void(CLAP_ABI* changed)(const clap_host_t* host);
};

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

// Tail length in frames after input stops, 0 for this plug-in.
struct clap_plugin_tail_t {
  std::uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
};

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

// The host calls on_timer with the id it handed out at registration.
struct clap_plugin_timer_support_t {
  void(CLAP_ABI* on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
};

struct clap_host_timer_support_t {
  // On success the host writes the new id through timer_id; the gui code keeps it only then.
  bool(CLAP_ABI* register_timer)(const clap_host_t* host, std::uint32_t period_ms, clap_id* timer_id);
  bool(CLAP_ABI* unregister_timer)(const clap_host_t* host, clap_id timer_id);
};

inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

// Lets a plug-in ask which of the host's threads is running the call.
struct clap_host_thread_check_t {
  bool(CLAP_ABI* is_main_thread)(const clap_host_t* host);
  bool(CLAP_ABI* is_audio_thread)(const clap_host_t* host);
};

}  // extern "C"

// ---- Layout checks -----------------------------------------------------

static_assert(sizeof(clap_version_t) == 12);
// Two 32-bit fields before space_id put it at 8, type at 10 and flags at 12, 16 bytes with no
// padding.
static_assert(sizeof(clap_event_header_t) == 16 && offsetof(clap_event_header_t, space_id) == 8 &&
              offsetof(clap_event_header_t, type) == 10 && offsetof(clap_event_header_t, flags) == 12);
static_assert(sizeof(clap_gui_resize_hints_t) == 12 && offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);

#if INTPTR_MAX == INT64_MAX
// On 64-bit the version takes 12 bytes, padding brings host_data to 16, then eight pointers run to
// request_callback at 80, 88 in all.
static_assert(sizeof(clap_host_t) == 88 && offsetof(clap_host_t, host_data) == 16 &&
              offsetof(clap_host_t, get_extension) == 56 && offsetof(clap_host_t, request_callback) == 80);
static_assert(sizeof(clap_event_param_value_t) == 56 && offsetof(clap_event_param_value_t, param_id) == 16 &&
              offsetof(clap_event_param_value_t, cookie) == 24 && offsetof(clap_event_param_value_t, note_id) == 32 &&
              offsetof(clap_event_param_value_t, port_index) == 36 && offsetof(clap_event_param_value_t, key) == 40 &&
              offsetof(clap_event_param_value_t, value) == 48);
static_assert(sizeof(clap_event_param_gesture_t) == 20);
// Two pointers fill 0 to 16, the two counts 16 to 24, then constant_mask at 24, 32 in all.
static_assert(sizeof(clap_audio_buffer_t) == 32 && offsetof(clap_audio_buffer_t, channel_count) == 16 &&
              offsetof(clap_audio_buffer_t, constant_mask) == 24);
static_assert(sizeof(clap_process_t) == 64 && offsetof(clap_process_t, frames_count) == 8 &&
              offsetof(clap_process_t, transport) == 16 && offsetof(clap_process_t, audio_inputs_count) == 40 &&
              offsetof(clap_process_t, in_events) == 48 && offsetof(clap_process_t, out_events) == 56);
// After the padded version at 0 come nine pointers of eight bytes, the last at 80.
static_assert(sizeof(clap_plugin_descriptor_t) == 88 && offsetof(clap_plugin_descriptor_t, id) == 16 &&
              offsetof(clap_plugin_descriptor_t, features) == 80);
// Two data pointers, then ten function pointers from init at 16 to on_main_thread at 88, 96 in
// all.
static_assert(sizeof(clap_plugin_t) == 96 && offsetof(clap_plugin_t, init) == 16 &&
              offsetof(clap_plugin_t, process) == 72 && offsetof(clap_plugin_t, on_main_thread) == 88);
// The padded version is 16 bytes, then three function pointers at 16, 24 and 32, 40 in all.
static_assert(sizeof(clap_plugin_entry_t) == 40 && offsetof(clap_plugin_entry_t, init) == 16 &&
              offsetof(clap_plugin_entry_t, get_factory) == 32);
static_assert(sizeof(clap_audio_port_info_t) == 288 && offsetof(clap_audio_port_info_t, flags) == 260 &&
              offsetof(clap_audio_port_info_t, port_type) == 272 &&
              offsetof(clap_audio_port_info_t, in_place_pair) == 280);
// Checks the 64-bit parameter info layout worked out at the record: cookie at 8, name at 16,
// module at 272, doubles from 1296.
static_assert(sizeof(clap_param_info_t) == 1320 && offsetof(clap_param_info_t, cookie) == 8 &&
              offsetof(clap_param_info_t, name) == 16 && offsetof(clap_param_info_t, module) == 272 &&
              offsetof(clap_param_info_t, min_value) == 1296 && offsetof(clap_param_info_t, default_value) == 1312);
// Six and fifteen pointers give 48 and 120 bytes; the window record is an eight-byte name pointer
// plus an eight-byte union.
static_assert(sizeof(clap_plugin_params_t) == 48 && sizeof(clap_plugin_gui_t) == 120 && sizeof(clap_window_t) == 16);
#elif INTPTR_MAX == INT32_MAX
// Doubles inside records align to 4 bytes on 32-bit Linux and to 8 on 32-bit
// Windows; only the offsets that do not depend on it are checked.
static_assert(sizeof(clap_host_t) == 48 && offsetof(clap_host_t, host_data) == 12 &&
              offsetof(clap_host_t, get_extension) == 32 && offsetof(clap_host_t, request_callback) == 44);
// On 32-bit the id ends at 20 with no padding before the four-byte cookie, and note_id follows at
// 24.
static_assert(offsetof(clap_event_param_value_t, cookie) == 20 && offsetof(clap_event_param_value_t, note_id) == 24);
// Two four-byte pointers and the two counts fill 16 bytes, then the eight-byte mask, 24 in all.
static_assert(sizeof(clap_audio_buffer_t) == 24 && offsetof(clap_audio_buffer_t, constant_mask) == 16);
// The eight-byte steady_time, then frames_count at 8 and seven four-byte fields, the last at 36,
// 40 in all.
static_assert(sizeof(clap_process_t) == 40 && offsetof(clap_process_t, frames_count) == 8 &&
              offsetof(clap_process_t, out_events) == 36);
// A 12-byte version and nine four-byte pointers make 48, with features at 44.
static_assert(sizeof(clap_plugin_descriptor_t) == 48 && offsetof(clap_plugin_descriptor_t, features) == 44);
// Twelve four-byte pointers, 48 in all, with on_main_thread last at 44.
static_assert(sizeof(clap_plugin_t) == 48 && offsetof(clap_plugin_t, on_main_thread) == 44);
// id and flags end at 8, the four-byte cookie at 12, then name takes 256 bytes up to module at
// 268.
static_assert(offsetof(clap_param_info_t, name) == 12 && offsetof(clap_param_info_t, module) == 268);
#endif
