// SPDX-License-Identifier: GPL-3.0-or-later
// PNG decoding on Windows with the system's image codecs (WIC). The codec
// hands out the file's pixels in their own format; they are taken as
// straight RGBA with 8 or 16 bits per channel, and the reduction to 8 bits
// and the premultiplication are the toolkit's own (PixelArithmetic.h), so
// the result is the same as the libpng decoding on Linux.
#include <initguid.h>

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <vector>

#include "ImageDecoding.h"
#include "PixelArithmetic.h"

namespace gui {
namespace {

constexpr UINT kMaxSide = 16384;

template <typename Interface>
class ComPointer {
public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer != nullptr) pointer->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  Interface** out() { return &pointer; }
  Interface* operator->() const { return pointer; }
  Interface* get() const { return pointer; }

private:
  Interface* pointer = nullptr;
};

// COM for the duration of one decoding, unless the thread has it already
// in another apartment model (then that is used).
class ComScope {
public:
  ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
  bool usable() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }

private:
  HRESULT result;
};

bool isSixteenBitFormat(const WICPixelFormatGUID& format) {
  return IsEqualGUID(format, GUID_WICPixelFormat64bppRGBA) || IsEqualGUID(format, GUID_WICPixelFormat64bppBGRA) ||
         IsEqualGUID(format, GUID_WICPixelFormat48bppRGB) || IsEqualGUID(format, GUID_WICPixelFormat48bppBGR) ||
         IsEqualGUID(format, GUID_WICPixelFormat16bppGray);
}

// The frame's pixels as straight RGBA: 8 bits per channel, or 16 bits per
// channel in native byte order for 16-bit files.
bool readStraightRgba(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT width, UINT height,
                      bool& sixteenBits, std::vector<unsigned char>& rgba) {
  WICPixelFormatGUID native{};
  if (FAILED(frame->GetPixelFormat(&native))) return false;
  sixteenBits = isSixteenBitFormat(native);
  const WICPixelFormatGUID wanted = sixteenBits ? GUID_WICPixelFormat64bppRGBA : GUID_WICPixelFormat32bppRGBA;
  const UINT stride = width * (sixteenBits ? 8u : 4u);
  rgba.resize(static_cast<std::size_t>(stride) * height);
  if (IsEqualGUID(native, wanted))
    return SUCCEEDED(frame->CopyPixels(nullptr, stride, static_cast<UINT>(rgba.size()), rgba.data()));
  // Palette, grey and RGB files expand without loss; the converter does that.
  ComPointer<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.out()))) return false;
  if (FAILED(converter->Initialize(frame, wanted, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
    return false;
  return SUCCEEDED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(rgba.size()), rgba.data()));
}

}  // namespace

std::optional<PixelImage> decodePng(const unsigned char* data, std::size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data == nullptr || size < 8 || size > 0x7fffffffu) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (data[i] != kSignature[i]) return std::nullopt;

  ComScope com;
  if (!com.usable()) return std::nullopt;
  ComPointer<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.out()))))
    return std::nullopt;
  ComPointer<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
    return std::nullopt;
  ComPointer<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out())) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
    return std::nullopt;
  ComPointer<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.out()))) return std::nullopt;
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return std::nullopt;
  bool sixteenBits = false;
  std::vector<unsigned char> rgba;
  if (!readStraightRgba(factory.get(), frame.get(), width, height, sixteenBits, rgba)) return std::nullopt;

  PixelImage image(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < image.height(); ++y) {
    std::uint32_t* out = image.row(y);
    if (sixteenBits) {
      const auto* in = reinterpret_cast<const std::uint16_t*>(rgba.data()) + static_cast<std::size_t>(y) * width * 4;
      for (int x = 0; x < image.width(); ++x, in += 4)
        out[x] = premultipliedPixel(reduceToEightBits(in[0]), reduceToEightBits(in[1]), reduceToEightBits(in[2]),
                                    reduceToEightBits(in[3]));
    } else {
      const unsigned char* in = rgba.data() + static_cast<std::size_t>(y) * width * 4;
      for (int x = 0; x < image.width(); ++x, in += 4) out[x] = premultipliedPixel(in[0], in[1], in[2], in[3]);
    }
  }
  return image;
}

}  // namespace gui
