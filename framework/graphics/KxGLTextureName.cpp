/*
 * Keeps a block of GL texture names behind a shared pointer, so the textures are deleted when its
 * last holder lets go.
 */
#include "framework/graphics/KxGLTextureName.h"

KxGLTextureName::Block::~Block() {
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void KxGLTextureName::Allocate(int count) {
    Release();
    if (count <= 0) return;
    m_block = std::make_shared<Block>();
    // Names start as 0, which glDeleteTextures ignores, so a block never filled can be destroyed.
    m_block->names.assign(static_cast<size_t>(count), 0);
}

void KxGLTextureName::Release() {
    m_width = 0;
    m_height = 0;
    m_block.reset();
}

GLuint KxGLTextureName::GetName(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_block->names[static_cast<size_t>(index)];
}

void KxGLTextureName::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}
