/*
 * Checks how texture settings are stored and addressed, without loading or drawing an image.
 * Setters on a box go to a texture by its id, GetTexture goes by position, and a sub-part passes
 * settings on to the boxes registered with it. The resource number reaches one box, whereas name
 * and variant reach them all.
 */
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(KxTexturedObjectTest, FindTextureFallsBackToTheFirstAndFailsWhenEmpty) {
    KxTexturedBox box(nullptr, 1);
    // With no texture there is nothing to fall back to, so both the lookup and a setter throw.
    EXPECT_THROW(box.FindTexture(0), pf::InvalidArgException);
    EXPECT_THROW(box.SetTextureFace(2, 0), pf::InvalidArgException);
    box.AddTexture(4, static_cast<float>(GL_DECAL));
    box.AddTexture(9, static_cast<float>(GL_MODULATE));
    EXPECT_EQ(box.FindTexture(9).GetId(), 9);
    // An unknown id yields the first texture added, here 4, and no error. HasTexture is the way to
    // tell a real match from this fallback.
    EXPECT_EQ(box.FindTexture(5).GetId(), 4);
    EXPECT_TRUE(box.HasTexture(9));
    EXPECT_FALSE(box.HasTexture(5));
    EXPECT_EQ(box.FindTexture(4).GetEnvMode(), static_cast<float>(GL_DECAL));
    // GetTexture takes a position, not an id: two textures allow 0 and 1, although their ids are 4
    // and 9.
    EXPECT_THROW(box.GetTexture(2), pf::InvalidArgException);
    EXPECT_THROW(box.GetTexture(-1), pf::InvalidArgException);
}

TEST(KxTexturedObjectTest, SettersReachTheTextureWithTheId) {
    KxTexturedBox box(nullptr, 1);
    box.AddTexture(0, static_cast<float>(GL_MODULATE));
    box.AddTexture(1, static_cast<float>(GL_MODULATE));
    box.SetTextureFace(2, 1);
    box.SetTextureOrientation(4, 1);
    box.SetTextureResource(150, 1);
    // The width moves the right-hand corners 0 and 1 from 1.0 to 0.671875; corner 2 stays at the
    // left edge. Texture 0 keeps its full width.
    box.SetTexCoordWidth(0.671875f, 1);
    const KxTexture& texture = box.GetTexture(1);
    EXPECT_EQ(texture.GetFace(), 2);
    EXPECT_EQ(texture.GetOrientation(), 4);
    EXPECT_EQ(texture.GetResourceId(), 150);
    EXPECT_EQ(texture.GetTexCoord(0), (KxTexture::TexCoord{0.671875f, 0.0f}));
    EXPECT_EQ(texture.GetTexCoord(1), (KxTexture::TexCoord{0.671875f, 1.0f}));
    EXPECT_EQ(texture.GetTexCoord(2), (KxTexture::TexCoord{0.0f, 1.0f}));
    EXPECT_EQ(box.GetTexture(0).GetFace(), 0);
    EXPECT_EQ(box.GetTexture(0).GetTexCoord(0), (KxTexture::TexCoord{1.0f, 0.0f}));
}

TEST(KxTexturedObjectTest, FileNameIsStemLetterVariantAndId) {
    KxTexturedBox box(nullptr, 1);
    // The name is given before any texture exists, and a texture added later still receives it.
    box.SetTextureName("KxEarly");
    box.AddTexture(0, static_cast<float>(GL_MODULATE));
    box.AddTexture(15, static_cast<float>(GL_MODULATE));
    EXPECT_EQ(box.GetTexture(0).GetFileName(), "KxEarly__00.fpl");
    box.SetTextureName("KxP2");
    box.SetTextureVariant(2);
    EXPECT_EQ(box.GetTexture(0).GetFileName(), "KxP2__20.fpl");
    // Variant and id are joined without a separator or padding: 2 and 15 give 215.
    EXPECT_EQ(box.GetTexture(1).GetFileName(), "KxP2__215.fpl");
}

TEST(KxTexturedSubPartTest, ResourceGoesToTheFirstObjectWithTheTexture) {
    KxTexturedBox front(nullptr, 1);
    KxTexturedBox side(nullptr, 1);
    KxTexturedBox top(nullptr, 1);
    front.AddTexture(1, static_cast<float>(GL_MODULATE));
    side.AddTexture(2, static_cast<float>(GL_MODULATE));
    top.AddTexture(2, static_cast<float>(GL_MODULATE));
    KxTexturedSubPart part;
    for (KxTexturedBox* box : {&front, &side, &top})
        part.AddTexturedObject(box);

    // Both side and top have a texture 2. The order of adding decides, so side gets the resource
    // and top keeps 0.
    part.SetTextureResource(160, 2);
    // No box has a texture 7. The call changes nothing and does not fall back to the first
    // texture, as a lookup on a single box would.
    part.SetTextureResource(170, 7);
    part.SetTextureName("KxPanel");
    part.SetTextureVariant(3);
    EXPECT_EQ(side.GetTexture(0).GetResourceId(), 160);
    EXPECT_EQ(top.GetTexture(0).GetResourceId(), 0);
    EXPECT_EQ(front.GetTexture(0).GetResourceId(), 0);
    for (KxTexturedBox* box : {&front, &side, &top}) {
        EXPECT_EQ(box->GetTexture(0).GetName(), "KxPanel");
        EXPECT_EQ(box->GetTexture(0).GetVariant(), 3);
    }
}

} // namespace
