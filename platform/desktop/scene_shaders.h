// GLSL sources of the scene renderer. Mesh shaders come in variants chosen by feature bits and compiled
// with #defines, because a software rasteriser (llvmpipe) runs both sides of every branch: work a draw
// does not need has to be left out of its program, not skipped at run time.
// Private to platform/desktop.
#pragma once

#include <string>

namespace desktop::shaders {

// Features of a mesh program.
enum MeshFeature : unsigned {
  kTextured = 1u,  // multiplied by a texture (the mesh's UVs or projected from the world)
  kUnlit = 2u,     // the colour as it is: no light, shadow or fog
  kSkinned = 4u,   // vertices placed by their bone's matrix
  kShadowed = 8u,  // the shadow map darkens the direct light (lit programs only)
  kFogged = 16u,   // fog towards the horizon colour (lit programs only)
};
inline constexpr unsigned kMeshVariants = 32;

// The per-frame values every mesh program reads, as the std140 uniform block "Frame".
struct FrameBlock {
  float viewProj[16];
  float shadowMatrix[16];  // world to shadow-map texture coordinates (0..1) and depth
  float lightDir[4];       // xyz: the way the light travels
  float lightColor[4];     // rgb: colour x intensity
  float eye[4];
  float fogColor[4];
  float params[4];  // x ambient, y shadow strength, z fog density, w density^2 log2(e)
};

std::string meshVertex(unsigned features);
std::string meshFragment(unsigned features);
std::string shadowVertex(bool skinned);
const char* shadowFragment();

// The sky dome (directions in, colours per vertex) and the sun drawn over it.
const char* skyVertex();
const char* skyFragment();
const char* sunVertex();
const char* sunFragment();

const char* postVertex();
// Edge smoothing over the finished scene. `fetchOnly`: every tap an unfiltered texel fetch (a software
// rasteriser's filtered taps cost several times more); otherwise the taps along the edge are filtered.
std::string fxaaFragment(bool fetchOnly);

const char* lineVertex();
const char* lineFragment();
const char* quadVertex();
const char* quadFragment();

}  // namespace desktop::shaders
