// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorResources.h"

#include "gui/ImageResources.h"

#if TAMZOR_IMAGES_IN_MODULE_RESOURCES
#include <windows.h>

#include "plugin/ModuleInstance.h"

namespace {

// The images are resources of the library itself (type "PNG" numbers 1 to 6,
// bitmap 128, US English), found through the module handle that the
// library's process entry stored. Resource memory lives as long as the
// module.
bool findModuleImage(gui::ImageResourceKind kind, int number, gui::ImageResourceBytes& out) {
  const auto module = static_cast<HMODULE>(tamzor::moduleInstance());
  const LPCWSTR type = kind == gui::ImageResourceKind::Png ? L"PNG" : MAKEINTRESOURCEW(2);  // 2: RT_BITMAP
  HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(number), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return false;
  out = gui::ImageResourceBytes{static_cast<const unsigned char*>(bytes), size};
  return true;
}

}  // namespace

void installEditorImages() {
  // A program that brought its own images (a test, say) keeps them.
  if (gui::imageResourceLookup() == nullptr) gui::setImageResourceLookup(findModuleImage);
}

#elif TAMZOR_HAS_EMBEDDED_IMAGES
#include "resources/Resources.h"

namespace {

bool findEmbeddedImage(gui::ImageResourceKind kind, int number, gui::ImageResourceBytes& out) {
  const tamzor::Resource* resource = tamzor::findResource(
      kind == gui::ImageResourceKind::Png ? tamzor::ResourceKind::Png : tamzor::ResourceKind::Bitmap, number);
  if (resource == nullptr || resource->data == nullptr) return false;
  out = gui::ImageResourceBytes{resource->data, resource->size};
  return true;
}

}  // namespace

void installEditorImages() {
  // A program that brought its own images (a test, say) keeps them.
  if (gui::imageResourceLookup() == nullptr) gui::setImageResourceLookup(findEmbeddedImage);
}

#else

// A build without the image library shows empty controls on a black panel.
void installEditorImages() {}

#endif
