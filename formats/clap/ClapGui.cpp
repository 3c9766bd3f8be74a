// SPDX-License-Identifier: GPL-3.0-or-later
// The gui extension: the effect's own editor embedded in the host's window
// (X11 on Linux, Win32 on Windows), at the editor's fixed size. The editor
// handles its window's events when idle: the host's timer (timer-support)
// calls its idle, as a VST 2.4 host's idle would. The panel's link: its edits
// reach the core and, as gesture and value events, the host.
#include <cstdint>
#include <cstring>

#include "dsp/support/FloatingPointScope.h"
#include "formats/clap/ClapExtensions.h"
#include "formats/clap/ClapPlugin.h"
#include "plugin/AEffEditor.h"

namespace tamzor::clap {

namespace {

#ifdef _WIN32
constexpr const char* kWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kWindowApi = CLAP_WINDOW_API_X11;
#endif

// About 30 times a second, the rate every host allows.
constexpr std::uint32_t kIdlePeriodMilliseconds = 30;

ClapPlugin* self(const clap_plugin_t* plugin) { return ClapPlugin::from(plugin); }

bool CLAP_ABI isApiSupportedEntry(const clap_plugin_t* plugin, const char* api, bool floating) {
  return self(plugin)->guiApiSupported(api, floating);
}

bool CLAP_ABI preferredApiEntry(const clap_plugin_t*, const char** api, bool* floating) {
  if (api == nullptr || floating == nullptr) return false;
  *api = kWindowApi;
  *floating = false;
  return true;
}

bool CLAP_ABI createEntry(const clap_plugin_t* plugin, const char* api, bool floating) {
  return self(plugin)->guiCreate(api, floating);
}

void CLAP_ABI destroyEntry(const clap_plugin_t* plugin) { self(plugin)->guiDestroy(); }

// The panel is drawn at its own pixel size.
bool CLAP_ABI setScaleEntry(const clap_plugin_t*, double) { return false; }

bool CLAP_ABI sizeEntry(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
  return width != nullptr && height != nullptr && self(plugin)->guiSize(*width, *height);
}

bool CLAP_ABI canResizeEntry(const clap_plugin_t*) { return false; }
bool CLAP_ABI resizeHintsEntry(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }
bool CLAP_ABI adjustSizeEntry(const clap_plugin_t*, std::uint32_t*, std::uint32_t*) { return false; }

bool CLAP_ABI setSizeEntry(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height) {
  return self(plugin)->guiSetSize(width, height);
}

bool CLAP_ABI setParentEntry(const clap_plugin_t* plugin, const clap_window_t* window) {
  return window != nullptr && self(plugin)->guiSetParent(*window);
}

// Floating windows are not offered.
bool CLAP_ABI setTransientEntry(const clap_plugin_t*, const clap_window_t*) { return false; }
void CLAP_ABI suggestTitleEntry(const clap_plugin_t*, const char*) {}

bool CLAP_ABI showEntry(const clap_plugin_t* plugin) { return self(plugin)->guiShow(); }
bool CLAP_ABI hideEntry(const clap_plugin_t* plugin) { return self(plugin)->guiHide(); }

// The panel's edits run the core's arithmetic in the model's floating-point
// state.
void CLAP_ABI timerEntry(const clap_plugin_t* plugin, clap_id timer) {
  const FloatingPointScope floatingPoint;
  self(plugin)->onTimer(timer);
}

}  // namespace

const clap_plugin_gui_t kGuiExtension = {isApiSupportedEntry, preferredApiEntry, createEntry,    destroyEntry,
                                         setScaleEntry,       sizeEntry,         canResizeEntry, resizeHintsEntry,
                                         adjustSizeEntry,     setSizeEntry,      setParentEntry, setTransientEntry,
                                         suggestTitleEntry,   showEntry,         hideEntry};

const clap_plugin_timer_support_t kTimerExtension = {timerEntry};

bool ClapPlugin::guiApiSupported(const char* api, bool floating) const {
  return editor != nullptr && !floating && api != nullptr && std::strcmp(api, kWindowApi) == 0;
}

bool ClapPlugin::guiCreate(const char* api, bool floating) {
  if (guiCreated || !guiApiSupported(api, floating)) return false;
  guiCreated = true;
  return true;
}

void ClapPlugin::guiDestroy() {
  if (!guiCreated) return;
  guiHide();
  if (idleTimer != CLAP_INVALID_ID && hostTimers != nullptr && hostTimers->unregister_timer != nullptr)
    hostTimers->unregister_timer(host, idleTimer);
  idleTimer = CLAP_INVALID_ID;
  guiParent = nullptr;
  guiCreated = false;
}

bool ClapPlugin::guiSize(std::uint32_t& width, std::uint32_t& height) {
  if (!guiCreated) return false;
  ERect* rect = nullptr;
  if (!editor->getRect(&rect) || rect == nullptr) return false;
  width = static_cast<std::uint32_t>(rect->right - rect->left);
  height = static_cast<std::uint32_t>(rect->bottom - rect->top);
  return true;
}

bool ClapPlugin::guiSetSize(std::uint32_t width, std::uint32_t height) {
  std::uint32_t ownWidth = 0, ownHeight = 0;
  return guiSize(ownWidth, ownHeight) && width == ownWidth && height == ownHeight;
}

bool ClapPlugin::guiSetParent(const clap_window_t& window) {
  if (!guiCreated || window.api == nullptr || std::strcmp(window.api, kWindowApi) != 0) return false;
#ifdef _WIN32
  void* parent = window.win32;
#else
  void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11));
#endif
  if (parent == nullptr) return false;
  guiHide();
  guiParent = parent;
  if (!guiShow()) {
    guiParent = nullptr;
    return false;
  }
  if (idleTimer == CLAP_INVALID_ID && hostTimers != nullptr && hostTimers->register_timer != nullptr) {
    clap_id timer = CLAP_INVALID_ID;
    if (hostTimers->register_timer(host, kIdlePeriodMilliseconds, &timer)) idleTimer = timer;
  }
  return true;
}

bool ClapPlugin::guiShow() {
  if (!guiCreated || guiParent == nullptr) return false;
  if (!guiOpen) guiOpen = editor->open(guiParent);
  return guiOpen;
}

// The editor closes its window; showing it again opens it anew.
bool ClapPlugin::guiHide() {
  if (!guiCreated) return false;
  if (guiOpen) editor->close();
  guiOpen = false;
  return true;
}

void ClapPlugin::onTimer(clap_id timer) {
  if (guiOpen && timer == idleTimer) editor->idle();
}

float ClapPlugin::value(int index) { return effect->parameter(index); }

void ClapPlugin::displayText(int index, char* text) { effect->display(index, text); }

void ClapPlugin::beginEdit(int index) {
  feedback.postGestureBegin(index);
  askForFlush();
}

// The recalled values of a Channel edit reach the queue through valueChanged
// first, then the edited value.
void ClapPlugin::performEdit(int index, float value) {
  effect->setParameter(index, value);
  tellPanel(index);
  feedback.postChange(index);
  askForFlush();
}

void ClapPlugin::endEdit(int index) {
  feedback.postGestureEnd(index);
  askForFlush();
}

// The host calls the timer; no idle of its own to ask for.
void ClapPlugin::idle() {}

}  // namespace tamzor::clap
