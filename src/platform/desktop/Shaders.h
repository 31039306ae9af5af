#pragma once

#include <string>

namespace engine::desktop::shaders {

// What every instanced mesh's vertex shader reads: the mesh's vertex and the instance's
// placement. The vertex shaders below are bodies that get it in front (`Instanced`).
inline constexpr const char* kInstancedInputs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
mat4 InstanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }
)";

inline std::string Instanced(const char* body) { return std::string(kInstancedInputs) + body; }

// Instanced, flat-shaded meshes lit by one directional light with a shadow map. Faces are flat,
// so the light is worked out once per face; the fragments only look up the shadow (one filtered
// tap compares 2x2 texels), which keeps a software renderer fast.
inline constexpr const char* kMeshVertex = R"(
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iShading;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
flat out vec4 vBase;       // the colour in full shadow
flat out vec3 vDirect;     // what the light adds where it reaches
out vec3 vShadowPosition;
void main() {
  mat4 model = InstanceModel();
  vec4 world = model * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec4 light = uLightViewProjection * world;
  vShadowPosition = light.xyz / light.w * 0.5 + 0.5;
  int shading = int(iShading + 0.5);
  if (shading == 0) {
    vec3 n = normalize(mat3(model) * aNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    vec3 direct = iColor.rgb * uLightColor * facing * 0.7;
    vBase = vec4(iColor.rgb * uAmbient * (0.8 + 0.2 * n.y) + direct * (1.0 - uShadowStrength),
                 iColor.a);
    vDirect = direct * uShadowStrength;
  } else {
    vBase = shading == 2 ? vec4(min(iColor.rgb * 1.25 + 0.2, vec3(1.0)), iColor.a) : iColor;
    vDirect = vec3(0.0);
  }
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
flat in vec4 vBase;
flat in vec3 vDirect;
in vec3 vShadowPosition;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
  float lit = texture(uShadowMap, vShadowPosition - vec3(0.0, 0.0, 0.0015));
  fragColor = vec4(vBase.rgb + vDirect * lit, vBase.a);
}
)";

// The ground: flat surfaces at the foot of everything, drawn fully lit. The shadows that fall on
// them are laid over afterwards (kGroundShadow*), which spares every ground pixel a shadow-map
// lookup: on a software renderer that lookup costs as much as the rest of the pixel.
inline constexpr const char* kGroundFragment = R"(#version 330 core
flat in vec4 vBase;
flat in vec3 vDirect;
out vec4 fragColor;
void main() {
  fragColor = vec4(vBase.rgb + vDirect, vBase.a);
}
)";

// A shadow caster flattened along the light onto the ground plane: exactly the shadow it casts
// there. Only its faces turned to the light are laid down (they cover a convex mesh's shadow
// once); the others are moved out of view. Blended as a product with the ground's colour; the
// stencil darkens each pixel once where shadows of several casters overlap.
inline constexpr const char* kGroundShadowVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform float uGroundHeight;
void main() {
  mat4 model = InstanceModel();
  if (dot(mat3(model) * aNormal, uLightDirection) >= 0.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  vec3 world = (model * vec4(aPosition, 1.0)).xyz;
  world -= uLightDirection * ((world.y - uGroundHeight) / uLightDirection.y);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kGroundShadowFragment = R"(#version 330 core
uniform vec3 uShade;
out vec4 fragColor;
void main() {
  fragColor = vec4(uShade, 1.0);
}
)";

inline constexpr const char* kDepthVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = InstanceModel();
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Trails, particles and glows: coloured vertices; uStyle 0 plain, 1 a soft disc, 2 a glow.
// The ground leaves no depth, so what of a sprite lies below it is cut away here.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
out float vHeight;
void main() {
  vColor = aColor;
  vUv = aUv;
  vHeight = aPosition.y;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vHeight;
uniform int uStyle;
out vec4 fragColor;
void main() {
  if (vHeight < 0.0) discard;
  float r = length(vUv * 2.0 - 1.0);
  if (uStyle == 1) {
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
  } else if (uStyle == 2) {
    float glow = pow(max(1.0 - r, 0.0), 2.2);
    fragColor = vec4(vColor.rgb * glow * vColor.a, 1.0);
  } else {
    fragColor = vColor;
  }
}
)";

}  // namespace engine::desktop::shaders
