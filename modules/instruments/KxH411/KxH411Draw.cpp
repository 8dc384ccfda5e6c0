// The work bench's 3-D drawing: the frame and the top, both in the display lists.
#include "KxH411.h"
#include "KxH411Parts.h"
#include "framework/graphics/KxDrawModes.h"

namespace {

// The pass in which the modules prepare their textures again.
// Every picture is loaded afresh.
constexpr int kReloadTextures = 1;

} // namespace

void KxH411::PrepareTopTexture() {
    m_top->PrepareTextures(kReloadTextures);
    m_texturePrepared = true;
}

// Before the display lists are built, so that they bind a texture that holds the picture.
void KxH411::Draw(int mode) {
    if (!m_texturePrepared) PrepareTopTexture();
    KxWorkspace::Draw(mode);
}

void KxH411::DrawStaticParts(int mode) {
    if (mode == kTextureMode) PrepareTopTexture();
    m_frame->Draw(mode);
    m_top->Draw(mode);
}
