// The OpenGL texture names of one texture. Copies share the names: the GL textures are deleted when
// the last holder lets go of them, so a texture that shares another's image never draws with names
// that were deleted under it.
#pragma once

#include <GL/gl.h>

#include <memory>
#include <vector>

class KxGLTextureName {
public:
    KxGLTextureName() = default;
    KxGLTextureName(const KxGLTextureName&) = default;
    KxGLTextureName& operator=(const KxGLTextureName&) = default;
    KxGLTextureName(KxGLTextureName&&) noexcept = default;
    KxGLTextureName& operator=(KxGLTextureName&&) noexcept = default;
    virtual ~KxGLTextureName() = default;

    // Lets go of the held names, then holds n zeroed names for glGenTextures to fill.
    void Allocate(int count);
    // Lets go of the names (deleting the GL textures when no one else holds them); width and
    // height become 0.
    void Release();

    GLuint* GetNames() { return m_block ? m_block->names.data() : nullptr; }
    GLuint GetName(int index) const;
    int GetCount() const { return m_block ? static_cast<int>(m_block->names.size()) : 0; }
    // True when another holder uses the same GL textures.
    bool IsShared() const { return m_block && m_block.use_count() > 1; }

    void SetSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    struct Block {
        std::vector<GLuint> names;
        ~Block();
    };

    std::shared_ptr<Block> m_block;
    int m_width = 0;
    int m_height = 0;
};
