// Mesh data: primitive sizes and outward winding, flat normals, rejected indices.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/render/mesh.h"

namespace {

// One row of the primitive test: the shape to build and the corners its bounds must have. The name
// becomes the last part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct ShapeCase {
  const char* name;
  engine::PrimitiveShape shape;
  glm::vec3 min, max;
};

// Holds no state of its own; it only hands each test its ShapeCase through GetParam().
class Primitive : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Primitive, HasItsDocumentedSizeAndFacesOutward) {
  const ShapeCase& c = GetParam();
  const auto& mesh = engine::primitiveMesh(c.shape);
  ASSERT_TRUE(mesh);
  ASSERT_GT(mesh->triangleCount(), 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(mesh->boundsMin()[i], c.min[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(mesh->boundsMax()[i], c.max[i], 1e-4f) << "axis " << i;
  }
  ASSERT_EQ(mesh->normals().size(), mesh->positions().size());
  const auto& p = mesh->positions();
  const auto& idx = mesh->indices();
  // Three consecutive indices form one triangle, so t / 3 in the messages is the triangle's
  // number.
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = p[idx[t]], b = p[idx[t + 1]], cc = p[idx[t + 2]];
    // The order of the corners decides the sign of the cross product, so swapping two of them
    // turns the normal round. Its length is twice the triangle's area, which makes 0 the mark of a
    // collapsed triangle.
    const glm::vec3 face = glm::cross(b - a, cc - a);
    ASSERT_GT(glm::length(face), 0.0f) << "triangle " << t / 3 << " is degenerate";
    // Every primitive is convex around the origin (the plane faces up): the winding's normal
    // points away from the inside and agrees with the stored normals.
    const glm::vec3 centroid = (a + b + cc) / 3.0f;
    // The plane lies at y = 0, so its centroids lie within it and their dot product with the face
    // normal would be 0. It needs a fixed up direction instead.
    const glm::vec3 outward = c.shape == engine::PrimitiveShape::Plane ? glm::vec3(0, 1, 0) : centroid;
    EXPECT_GT(glm::dot(face, outward), 0.0f) << "triangle " << t / 3 << " winds inward";
    EXPECT_GT(glm::dot(face, mesh->normals()[idx[t]]), 0.0f) << "triangle " << t / 3;
  }
}

// The last argument names each test after its row rather than by number. Bounds are for unscaled
// shapes: the capsule and cylinder are 2 high, and the plane is 10 by 10 with no height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Primitive,
    ::testing::Values(ShapeCase{"Box", engine::PrimitiveShape::Box, {-.5f, -.5f, -.5f}, {.5f, .5f, .5f}},
                      ShapeCase{"Sphere", engine::PrimitiveShape::Sphere, {-.5f, -.5f, -.5f}, {.5f, .5f, .5f}},
                      ShapeCase{"Capsule", engine::PrimitiveShape::Capsule, {-.5f, -1, -.5f}, {.5f, 1, .5f}},
                      ShapeCase{"Cylinder", engine::PrimitiveShape::Cylinder, {-.5f, -1, -.5f}, {.5f, 1, .5f}},
                      ShapeCase{"Plane", engine::PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(Mesh, WithoutNormalsEachTriangleGetsItsFaceNormal) {
  // A tetrahedron-like pair of triangles sharing an edge at an angle.
  const auto m = engine::Mesh::create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 3, 1});
  // Two triangles of three corners give 6 vertices out of the 4 passed in; the shared corners 0
  // and 1 are duplicated.
  ASSERT_EQ(m->positions().size(), 6u) << "vertices are split so each face keeps its normal";
  // The edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), which every corner of the first
  // face carries.
  EXPECT_EQ(m->normals()[0], glm::vec3(0, 0, -1));
  EXPECT_EQ(m->normals()[2], glm::vec3(0, 0, -1));
  // Index 3 is the first corner of the second face. Its edges (0,0,1) and (0,1,0) give (-1,0,0).
  EXPECT_EQ(m->normals()[3], glm::vec3(-1, 0, 0));
  EXPECT_NE(m->id(), engine::Mesh::create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2})->id());
}

TEST(Mesh, VertexAttributesFollowTheirVerticesAndDefaultWhenMissing) {
  engine::MeshData d;
  d.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  d.indices = {0, 1, 2, 0, 3, 1};
  d.uvs = {{0, 0}, {0, 1}, {1, 0}, {0.5f, 0.5f}};
  d.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  d.bones = {0, 2, 1, 3};
  const auto m = engine::Mesh::create(d);
  ASSERT_EQ(m->positions().size(), 6u);
  // The second face is vertices 0, 3, 1: split out for flat shading with their own attributes.
  EXPECT_EQ(m->uvs()[4], glm::vec2(0.5f, 0.5f));
  // Output vertex 4 is the second corner of the second face, source vertex 3. Output 5 is source
  // vertex 1, hence bone 2 on the next line.
  EXPECT_EQ(m->colors()[4], glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(m->bones()[5], 2);
  // The count is one more than the highest bone index, 3 + 1. With the bones cleared further down,
  // it falls back to 1.
  EXPECT_EQ(m->boneCount(), 4);

  d.uvs.pop_back();  // a wrong-sized array is replaced by defaults, not read past its end
  d.colors.clear();
  d.bones.clear();
  // There is one normal for each of the four positions, so no face normals are needed and the
  // vertices are not split.
  d.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}};
  const auto shared = engine::Mesh::create(d);
  ASSERT_EQ(shared->positions().size(), 4u) << "given normals keep the vertices shared";
  EXPECT_EQ(shared->uvs()[3], glm::vec2(0, 0));
  EXPECT_EQ(shared->colors()[2], glm::vec4(1));
  EXPECT_EQ(shared->boneCount(), 1);
}

TEST(Mesh, BadIndicesAreDroppedWithAnError) {
  engine::LogSink::setEcho(false);
  // The log is shared by the process, so older entries must go before errors are counted.
  engine::LogSink::clear();
  // The eight indices read as 0 1 2, which is kept, 0 1 7, which points past the three vertices,
  // and a leftover 2 1 that makes no full triangle.
  const auto m = engine::Mesh::create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 1, 7, 2, 1});
  EXPECT_EQ(m->triangleCount(), 1u);
  int errors = 0;
  for (const auto& e : engine::LogSink::entries()) errors += e.level == engine::LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 2) << "one for the stray indices, one for the index past the vertices";
  // Empty input still yields a mesh object that can be asked for its count, not a null result.
  const auto empty = engine::Mesh::create({}, {});
  EXPECT_EQ(empty->triangleCount(), 0u);
}

}  // namespace
