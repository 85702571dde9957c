// The imaging component: pictures decoded from JPEG, PNG, GIF and BMP, bitmaps
// in memory, and encoders to JPEG and BMP. CoCreateInstance of
// CLSID_ImagingFactory gives the factory.
// Decoding: JPEG (baseline and progressive; grey, colour and CMYK), PNG (every
// kind; alpha kept), GIF (the first frame; its transparent colour becomes
// alpha, and so does any part of the picture the frame leaves uncovered) and
// BMP (1, 4, 8, 16, 24 and 32 bits; uncompressed or with bit fields; 16-bit
// without masks is 5-5-5, 32-bit keeps its fourth byte as alpha when the
// header names an alpha mask, or when some pixel has a non-zero fourth byte).
// RLE-compressed BMP is not decoded. An image made from a stream, file or
// buffer keeps the file's bytes and decodes them when drawn, pushed or made
// into a bitmap, so a damaged header fails at creation (E_FAIL, or
// IMGERR_CODECNOTFOUND for data no decoder recognises) and damaged or
// truncated picture data fails then (E_FAIL). A JPEG wanted much smaller than
// it is decodes at 1/2, 1/4 or 1/8 of its size first.
// An image reports the pixel format PixelFormat32bppARGB when it has alpha,
// else PixelFormat24bppRGB, and the dots per inch its file names (96 when it
// names none).
// Bitmaps hold 16-bit (5-5-5, 5-6-5, 1-5-5-5), 24-bit and 32-bit (RGB, ARGB,
// premultiplied ARGB) pixels; indexed formats and palettes are not simulated
// (IMGERR_NOPALETTE, IMGERR_NOCONVERSION). LockBits converts when asked for
// another of those formats, and writes back on UnlockBits when locked for
// writing.
// Draw scales the part of the picture srcRect names (in 0.01 mm at the
// picture's resolution) to dstRect (the context's coordinates), bilinear when
// enlarging and averaging when reducing, and blends a picture with alpha over
// what is there; an opaque one replaces it.
// Encoding goes through the encoder's sink, which asks for 32-bit ARGB, top
// down, full width. JPEG is written at quality 90 unless the EncoderQuality
// parameter says otherwise; BMP is written 24-bit, or 32-bit with an alpha
// mask when BeginSink's flags carry ImageFlagsHasAlpha. The encoders are
// listed in the order the device's settings give (BMP first by default, as the
// device lists them). Decoder objects, codec installation, encoder parameter
// lists, frames, properties and thumbnails embedded in files are not
// simulated (E_NOTIMPL).
#pragma once

#include "platform/com/com.h"

using ARGB = DWORD;
using PixelFormatID = INT;

inline constexpr PixelFormatID PixelFormatIndexed = 0x00010000;
inline constexpr PixelFormatID PixelFormatGDI = 0x00020000;
inline constexpr PixelFormatID PixelFormatAlpha = 0x00040000;
inline constexpr PixelFormatID PixelFormatPAlpha = 0x00080000;
inline constexpr PixelFormatID PixelFormatExtended = 0x00100000;
inline constexpr PixelFormatID PixelFormatCanonical = 0x00200000;
inline constexpr PixelFormatID PixelFormatUndefined = 0;
inline constexpr PixelFormatID PixelFormatDontCare = 0;
inline constexpr PixelFormatID PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormatID PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormatID PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormatID PixelFormat16bppRGB555 = 0x00021005;
inline constexpr PixelFormatID PixelFormat16bppRGB565 = 0x00021006;
inline constexpr PixelFormatID PixelFormat16bppARGB1555 = 0x00061007;
inline constexpr PixelFormatID PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormatID PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormatID PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormatID PixelFormat32bppPARGB = 0x000E200B;

constexpr UINT GetPixelFormatSize(PixelFormatID format)
{
    return (UINT(format) >> 8) & 0xFF;
}
constexpr bool IsAlphaPixelFormat(PixelFormatID format)
{
    return (format & PixelFormatAlpha) != 0;
}

inline constexpr HRESULT IMGERR_OBJECTBUSY = HRESULT(0x80040001u);
inline constexpr HRESULT IMGERR_NOPALETTE = HRESULT(0x80040002u);
inline constexpr HRESULT IMGERR_BADLOCK = HRESULT(0x80040003u);
inline constexpr HRESULT IMGERR_BADUNLOCK = HRESULT(0x80040004u);
inline constexpr HRESULT IMGERR_NOCONVERSION = HRESULT(0x80040005u);
inline constexpr HRESULT IMGERR_CODECNOTFOUND = HRESULT(0x80040006u);
inline constexpr HRESULT IMGERR_NOFRAME = HRESULT(0x80040007u);
inline constexpr HRESULT IMGERR_ABORT = HRESULT(0x80040008u);

inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImage = {
    0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IBitmapImage = {
    0x327ABDAA, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImageDecoder = {
    0x327ABDAB, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImageEncoder = {
    0x327ABDAC, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImageSink = {
    0x327ABDAD, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

inline constexpr GUID ImageFormatUndefined = {
    0xB96B3CA9, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatMemoryBMP = {
    0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatBMP = {
    0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatJPEG = {
    0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNG = {
    0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatGIF = {
    0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Each codec's class id; a format's decoder and encoder share it.
inline constexpr CLSID CLSID_BmpCodec = {
    0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID CLSID_JpegCodec = {
    0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID CLSID_GifCodec = {
    0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID CLSID_PngCodec = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

inline constexpr GUID EncoderQuality = {
    0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

inline constexpr UINT ImageFlagsNone = 0;
inline constexpr UINT ImageFlagsScalable = 0x0001;
inline constexpr UINT ImageFlagsHasAlpha = 0x0002;
inline constexpr UINT ImageFlagsHasTranslucent = 0x0004;
inline constexpr UINT ImageFlagsPartiallyScalable = 0x0008;
inline constexpr UINT ImageFlagsColorSpaceRGB = 0x0010;
inline constexpr UINT ImageFlagsColorSpaceCMYK = 0x0020;
inline constexpr UINT ImageFlagsColorSpaceGRAY = 0x0040;
inline constexpr UINT ImageFlagsColorSpaceYCBCR = 0x0080;
inline constexpr UINT ImageFlagsColorSpaceYCCK = 0x0100;
inline constexpr UINT ImageFlagsHasRealDPI = 0x1000;
inline constexpr UINT ImageFlagsHasRealPixelSize = 0x2000;
inline constexpr UINT ImageFlagsReadOnly = 0x00010000;
inline constexpr UINT ImageFlagsCaching = 0x00020000;

inline constexpr UINT SinkFlagsScalable = ImageFlagsScalable;
inline constexpr UINT SinkFlagsHasAlpha = ImageFlagsHasAlpha;
inline constexpr UINT SinkFlagsPartiallyScalable = ImageFlagsPartiallyScalable;
inline constexpr UINT SinkFlagsTopDown = 0x00010000;
inline constexpr UINT SinkFlagsBottomUp = 0x00020000;
inline constexpr UINT SinkFlagsFullWidth = 0x00040000;
inline constexpr UINT SinkFlagsMultipass = 0x00080000;
inline constexpr UINT SinkFlagsComposite = 0x00100000;

inline constexpr UINT ImageLockModeRead = 0x0001;
inline constexpr UINT ImageLockModeWrite = 0x0002;
inline constexpr UINT ImageLockModeUserInputBuf = 0x0004;

inline constexpr DWORD ImageCodecFlagsEncoder = 0x00000001;
inline constexpr DWORD ImageCodecFlagsDecoder = 0x00000002;
inline constexpr DWORD ImageCodecFlagsSupportBitmap = 0x00000004;
inline constexpr DWORD ImageCodecFlagsSupportVector = 0x00000008;
inline constexpr DWORD ImageCodecFlagsSeekableEncode = 0x00000010;
inline constexpr DWORD ImageCodecFlagsBlockingDecode = 0x00000020;
inline constexpr DWORD ImageCodecFlagsBuiltin = 0x00010000;
inline constexpr DWORD ImageCodecFlagsSystem = 0x00020000;
inline constexpr DWORD ImageCodecFlagsUser = 0x00040000;

inline constexpr UINT PaletteFlagsHasAlpha = 0x0001;
inline constexpr UINT PaletteFlagsGrayScale = 0x0002;
inline constexpr UINT PaletteFlagsHalftone = 0x0004;

enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4,
};

enum BufferDisposalFlag {
    BufferDisposalFlagNone = 0,
    BufferDisposalFlagGlobalFree = 1,
    BufferDisposalFlagCoTaskMemFree = 2,
    BufferDisposalFlagUnmapView = 3,
};

enum DecoderInitFlag {
    DecoderInitFlagNone = 0,
    DecoderInitFlagNoBlock = 1,
    DecoderInitFlagBuiltIn1st = 2,
};

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
};

struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    PixelFormatID PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];
};

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};

struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

struct IImageSink;
struct IImageDecoder;

struct IImage : IUnknown {
    // The picture's size in 0.01 mm.
    virtual HRESULT GetPhysicalDimension(SIZE* size) = 0;
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
    // Only ImageFlagsCaching may be set: the image then keeps its decoded
    // pixels between draws. Other flags give E_INVALIDARG.
    virtual HRESULT SetImageFlags(UINT flags) = 0;
    virtual HRESULT Draw(HDC dc, const RECT* dstRect, const RECT* srcRect) = 0;
    virtual HRESULT PushIntoSink(IImageSink* sink) = 0;
    // A bitmap of the given size (each 0 stands for 120), averaged.
    virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;

protected:
    ~IImage() = default;
};

struct IBitmapImage : IUnknown {
    virtual HRESULT GetSize(SIZE* size) = 0;
    virtual HRESULT GetPixelFormatID(PixelFormatID* format) = 0;
    // One lock at a time (IMGERR_OBJECTBUSY otherwise). A NULL rect locks the
    // whole bitmap.
    virtual HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) = 0;
    virtual HRESULT UnlockBits(const BitmapData* data) = 0;
    virtual HRESULT GetPalette(ColorPalette** palette) = 0;
    virtual HRESULT SetPalette(const ColorPalette* palette) = 0;

protected:
    ~IBitmapImage() = default;
};

struct IImageSink : IUnknown {
    // The sink may change info's PixelFormat and Flags to what it wants, and
    // sets subarea (when given) to the part it takes.
    virtual HRESULT BeginSink(ImageInfo* info, RECT* subarea) = 0;
    virtual HRESULT EndSink(HRESULT status) = 0;
    virtual HRESULT SetPalette(const ColorPalette* palette) = 0;
    virtual HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL lastPass,
                                       BitmapData* data) = 0;
    virtual HRESULT ReleasePixelDataBuffer(const BitmapData* data) = 0;
    virtual HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) = 0;
    virtual HRESULT PushRawData(const void* buffer, UINT size) = 0;

protected:
    ~IImageSink() = default;
};

struct IImageEncoder : IUnknown {
    virtual HRESULT InitEncoder(IStream* stream) = 0;
    virtual HRESULT TerminateEncoder() = 0;
    virtual HRESULT GetEncodeSink(IImageSink** sink) = 0;
    virtual HRESULT SetFrameDimension(const GUID* dimension) = 0;
    virtual HRESULT GetEncoderParameterListSize(UINT* size) = 0;
    virtual HRESULT GetEncoderParameters(UINT size, EncoderParameters* parameters) = 0;
    virtual HRESULT SetEncoderParameters(const EncoderParameters* parameters) = 0;

protected:
    ~IImageEncoder() = default;
};

struct IImagingFactory : IUnknown {
    virtual HRESULT CreateImageFromStream(IStream* stream, IImage** image) = 0;
    virtual HRESULT CreateImageFromFile(const WCHAR* filename, IImage** image) = 0;
    // The bytes are copied. With BufferDisposalFlagCoTaskMemFree the buffer
    // is freed when the image goes; GlobalFree and UnmapView are not
    // simulated.
    virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                          IImage** image) = 0;
    virtual HRESULT CreateNewBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap) = 0;
    // A width or height of 0 keeps the image's; PixelFormatDontCare takes
    // the image's pixel format. Only images the factory made can be the
    // source (E_NOTIMPL for others).
    virtual HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                          InterpolationHint hints, IBitmapImage** bitmap) = 0;
    // The bitmap works on the caller's pixels, which must outlive it.
    virtual HRESULT CreateBitmapFromBuffer(BitmapData* data, IBitmapImage** bitmap) = 0;
    virtual HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) = 0;
    virtual HRESULT CreateImageEncoderToStream(const CLSID* clsid, IStream* stream,
                                               IImageEncoder** encoder) = 0;
    // Creates the file (emptying one that exists) at once.
    virtual HRESULT CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* filename,
                                             IImageEncoder** encoder) = 0;
    // One block, freed with CoTaskMemFree, holding the records and what they
    // point to.
    virtual HRESULT GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) = 0;
    virtual HRESULT GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) = 0;
    virtual HRESULT InstallImageCodec(const ImageCodecInfo* codec) = 0;
    virtual HRESULT UninstallImageCodec(const WCHAR* codecName, UINT flags) = 0;

protected:
    ~IImagingFactory() = default;
};
