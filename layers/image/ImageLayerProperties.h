#pragma once
// The numbers of the properties every layer that shows one image answers:
// 0 to 17 shared by all layers, 24 to 71 by the image-based ones. Filter
// properties follow from 100 up (the filter sequence's own numbering).

namespace tov::imageprop {

inline constexpr int kImage = 0;
inline constexpr int kX = 1;
inline constexpr int kY = 2;
inline constexpr int kZ = 3;
inline constexpr int kVisible = 4;
inline constexpr int kMouseEnabled = 5;
inline constexpr int kMouseTransparent = 6;
inline constexpr int kMouseTransparentSpecs = 7;
inline constexpr int kKeyEnabled = 8;
inline constexpr int kBlendMode = 9;
inline constexpr int kOpacity = 10;
inline constexpr int kSx = 11;
inline constexpr int kSy = 12;
inline constexpr int kSox = 13;
inline constexpr int kSoy = 14;
inline constexpr int kAngle = 15;
inline constexpr int kHitOpacity = 16;
inline constexpr int kHitImage = 17;
inline constexpr int kSrcClipEnabled = 24;
inline constexpr int kSrcClipX = 25;
inline constexpr int kSrcClipY = 26;
inline constexpr int kSrcClipW = 27;
inline constexpr int kSrcClipH = 28;
inline constexpr int kInterpolationMode = 29;
inline constexpr int kMoveX = 30;
inline constexpr int kMoveY = 31;
inline constexpr int kLocalX = 32;
inline constexpr int kLocalY = 33;
inline constexpr int kTransformKind = 34;
inline constexpr int kSkx = 35;
inline constexpr int kSky = 36;
// P0X, P0Y, P1X ... P3Y.
inline constexpr int kP0x = 37;
inline constexpr int kP3y = 44;
inline constexpr int kCameraId = 45;
// X3D, Y3D, Z3D, then MX3D ... ORZ3D in threes: move, local, origin, scale,
// rotation and the second rotation.
inline constexpr int kX3d = 46;
inline constexpr int kMx3d = 49;
inline constexpr int kLx3d = 52;
inline constexpr int kSox3d = 55;
inline constexpr int kSx3d = 58;
inline constexpr int kRx3d = 61;
inline constexpr int kOrx3d = 64;
inline constexpr int kAutoOrient = 67;
inline constexpr int kAutoZEnabled = 68;
inline constexpr int kAutoZMin = 69;
inline constexpr int kAutoZMax = 70;
inline constexpr int kDepthTestEnabled = 71;
// The size of the index space of image-based layers.
inline constexpr int kCount = 72;

}  // namespace tov::imageprop
